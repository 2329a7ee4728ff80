/*
 * Runs a body on its own thread with a stop flag and a done flag in a State that the thread and
 * the owner share. start() stops any previous worker first; stop() raises the flag, waits on the
 * condition variable, then joins or detaches.
 */
#include "platform/worker_thread.h"

#include <exception>
#include <string>

#include "platform/log.h"

namespace lv::platform {

void WorkerThread::start(Body body) {
  stop();
  // The lambda holds its own reference, so a detached worker keeps State alive after state_ is
  // reset.
  auto state = std::make_shared<State>();
  state_ = state;
  thread_ = std::thread([state, body = std::move(body)] {
    // A worker's exception ends the worker; its owner sees only that it
    // finished, so the log is where the reason is kept.
    try {
      body(state->stopRequested);
    } catch (const std::exception& e) {
      logEvent("worker", std::string("ended by an exception: ") + e.what());
    } catch (...) {
      logEvent("worker", "ended by an exception");
    }
    // done is set under the mutex so a waiter checking the predicate cannot miss the notification.
    std::lock_guard lock(state->mutex);
    state->done = true;
    state->finished.notify_all();
  });
}

bool WorkerThread::waitFinished(std::chrono::milliseconds wait) const {
  if (!state_) return true;
  std::unique_lock lock(state_->mutex);
  return state_->finished.wait_for(lock, wait, [&] { return state_->done; });
}

bool WorkerThread::stop(std::chrono::milliseconds wait) {
  if (!thread_.joinable()) return true;
  state_->stopRequested = true;
  bool ended = waitFinished(wait);
  if (ended) {
    thread_.join();
  } else {
    // Joining would block without bound, so the thread goes on alone with its own State.
    thread_.detach();
  }
  state_.reset();
  return ended;
}

bool WorkerThread::running() const {
  if (!state_) return false;
  std::lock_guard lock(state_->mutex);
  return !state_->done;
}

}  // namespace lv::platform
