#pragma once
// A progress session whose worker runs a script of steps, each a call onto
// the user-interface thread, for tests of the views that show sessions.
#include <atomic>
#include <functional>
#include <thread>
#include <vector>

#include "core/progress_session.h"
#include "platform/win_types.h"
#include "platform/worker_thread.h"

namespace lv::test {

class FakeProgressSession : public ProgressSession {
 public:
  using Step = std::function<void(ProgressView&)>;
  std::vector<Step> steps;
  // When set, the worker waits until it holds (or it is stopped) before the last step.
  std::function<bool()> beforeLastStep;
  int abortAnswer = win::IDNO;
  std::atomic<int> creeps{0};
  int abortsAsked = 0;
  bool holdAfterSteps = false;  // the worker then waits for its stop flag

  void start(ProgressView& view, std::shared_ptr<ProgressChannel> channel) override {
    view.showTexts({"Caption", "Banner", "Name", "Status", "", ""});
    worker_.start([this, &view, channel](const std::atomic<bool>& stop) {
      for (size_t i = 0; i < steps.size(); ++i) {
        if (i + 1 == steps.size() && beforeLastStep) {
          while (!beforeLastStep()) {
            if (stop) return;
            std::this_thread::yield();
          }
        }
        if (!channel->send([&] { steps[i](view); }, stop)) return;
      }
      while (holdAfterSteps && !stop) std::this_thread::yield();
    });
  }
  void onCreep() override { ++creeps; }
  int confirmAbort() override {
    ++abortsAsked;
    return abortAnswer;
  }
  void stop() override { stopped = worker_.stop(); }
  bool stopped = false;

 private:
  platform::WorkerThread worker_;
};

}  // namespace lv::test
