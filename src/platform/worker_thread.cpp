#include "platform/worker_thread.h"

namespace lv::platform {

void WorkerThread::start(Body body) {
  stop();
  auto state = std::make_shared<State>();
  state_ = state;
  thread_ = std::thread([state, body = std::move(body)] {
    try {
      body(state->stopRequested);
    } catch (...) {
      // A worker's exception ends the worker quietly; its owner sees only
      // that it finished.
    }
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
