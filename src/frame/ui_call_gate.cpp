/*
 * Lets a worker run a function on the target's thread through Qt's queued invocation, with mutex_
 * guarding target_ against close() on the UI thread. call posts a wrapper that marks a shared Done
 * once the function has run. It then waits in 20 ms slices, checking the stop flag and the gate
 * between them.
 */
#include "frame/ui_call_gate.h"

#include <chrono>
#include <condition_variable>

namespace lv {

void UiCallGate::close() {
  std::lock_guard lock(mutex_);
  target_ = nullptr;
}

void UiCallGate::post(std::function<void()> fn) {
  std::lock_guard lock(mutex_);
  if (target_) QMetaObject::invokeMethod(target_, std::move(fn), Qt::QueuedConnection);
}

bool UiCallGate::call(std::function<void()> fn, const std::atomic<bool>& stop) {
  struct Done {
    std::mutex mutex;
    std::condition_variable cv;
    bool ran = false;
  };
  // Shared so the posted lambda can still mark it after call has returned early.
  auto done = std::make_shared<Done>();
  {
    std::lock_guard lock(mutex_);
    if (!target_) return false;
    // Posted while the gate holds the target alive; a target deleted later
    // drops the posted call unrun.
    QMetaObject::invokeMethod(
        target_,
        [done, fn = std::move(fn)] {
          fn();
          std::lock_guard l(done->mutex);
          done->ran = true;
          done->cv.notify_all();
        },
        Qt::QueuedConnection);
  }
  std::unique_lock lock(done->mutex);
  while (!done->ran) {
    if (stop) return false;
    {
      std::lock_guard g(mutex_);
      if (!target_) return false;
    }
    done->cv.wait_for(lock, std::chrono::milliseconds(20));
  }
  return true;
}

}  // namespace lv
