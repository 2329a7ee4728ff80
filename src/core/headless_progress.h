#pragma once
// Runs a progress session without windows: the calling thread plays the
// user-interface thread, carrying out the worker's calls in order until the
// session ends itself. Used by the command line and by tests.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

#include "core/progress_session.h"
#include "platform/win_types.h"

namespace lv {

// The user-interface thread of a run without windows: a worker's calls wait
// in a queue until the thread that pumps it runs them, in order.
class QueuedChannel : public ProgressChannel {
 public:
  bool send(std::function<void()> call, const std::atomic<bool>& stop) override;
  void post(std::function<void()> call) override;
  // Runs queued calls until `finished` holds; `tick` runs every `interval`
  // meanwhile.
  void pump(const std::function<bool()>& finished, const std::function<void()>& tick,
            std::chrono::milliseconds interval);
  // Drops what is queued; later calls are refused.
  void close();

 private:
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable ran_;
  std::deque<std::function<void()>> calls_;
  bool closed_ = false;
};

// The view's side of a headless run: what it shows is up to the front end.
class HeadlessView : public ProgressView {
 public:
  int progress() const override { return position_; }
  void setProgress(int position) override { position_ = position; }
  void setCreep(bool on) override { creep_ = on; }
  void end(int result, int pauseMs) override;
  // Nobody can press Abort here, and asking again would bring back the same
  // question: the run ends as if Abort was confirmed.
  void awaitAbort() override { end(win::IDCANCEL, 0); }
  void showTexts(const ProgressTexts& texts) override { texts_ = texts; }

  bool ended() const { return ended_; }
  int result() const { return result_; }
  bool creeping() const { return creep_; }
  const ProgressTexts& texts() const { return texts_; }

 private:
  int position_ = 0;
  bool creep_ = false;
  bool ended_ = false;
  int result_ = 0;
  ProgressTexts texts_;
};

// Runs `session` to its end, showing it in `view`; returns the dialog result.
int runHeadless(ProgressSession& session, HeadlessView& view);

}  // namespace lv
