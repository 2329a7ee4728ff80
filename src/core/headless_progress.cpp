/*
 * Lets the calling thread serve as a progress session's user-interface thread. Workers queue
 * calls, and send waits until each call has run. runHeadless pumps the calls in order, creeps the
 * bar between them and closes the channel once the view has ended.
 */
#include "core/headless_progress.h"

#include <chrono>
#include <thread>

namespace lv {

bool QueuedChannel::send(std::function<void()> call, const std::atomic<bool>& stop) {
  // Shared with the queued call, so a send that gives up early still leaves the call a flag to
  // set.
  auto done = std::make_shared<std::atomic<bool>>(false);
  {
    std::lock_guard lock(mutex_);
    if (closed_) return false;
    calls_.push_back([call = std::move(call), done] {
      call();
      *done = true;
    });
  }
  wake_.notify_all();
  std::unique_lock lock(mutex_);
  while (!*done) {
    if (stop || closed_) return false;
    // Polling in 20 ms steps lets stop or close end the wait even when the call never runs.
    ran_.wait_for(lock, std::chrono::milliseconds(20));
  }
  return true;
}

void QueuedChannel::post(std::function<void()> call) {
  {
    std::lock_guard lock(mutex_);
    if (closed_) return;
    calls_.push_back(std::move(call));
  }
  wake_.notify_all();
}

void QueuedChannel::pump(const std::function<bool()>& finished, const std::function<void()>& tick,
                         std::chrono::milliseconds interval) {
  auto nextTick = std::chrono::steady_clock::now() + interval;
  while (!finished()) {
    std::function<void()> call;
    {
      std::unique_lock lock(mutex_);
      wake_.wait_until(lock, nextTick, [&] { return !calls_.empty(); });
      if (!calls_.empty()) {
        call = std::move(calls_.front());
        calls_.pop_front();
      }
    }
    if (call) {
      call();
      ran_.notify_all();
    } else if (std::chrono::steady_clock::now() >= nextTick) {
      tick();
      nextTick = std::chrono::steady_clock::now() + interval;
    }
  }
}

void QueuedChannel::close() {
  std::lock_guard lock(mutex_);
  closed_ = true;
  calls_.clear();
  ran_.notify_all();
}

void HeadlessView::end(int result, int pauseMs) {
  std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
  result_ = result;
  ended_ = true;
}

int runHeadless(ProgressSession& session, HeadlessView& view) {
  auto channel = std::make_shared<QueuedChannel>();
  session.start(view, channel);
  channel->pump([&] { return view.ended(); },
                [&] {
                  if (view.creeping()) session.onCreep();
                },
                std::chrono::milliseconds(kCreepIntervalMs));
  // Closing first frees any worker still waiting in send, which then returns false.
  channel->close();
  session.stop();
  return view.result();
}

}  // namespace lv
