#pragma once
// A worker with a stop flag. No thread is ever killed: stop() sets the flag,
// waits a bounded time and then lets a worker that still runs go on alone.
// A body must therefore own (shared ownership) everything it touches.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace lv::platform {

class WorkerThread {
 public:
  using Body = std::function<void(const std::atomic<bool>& stopRequested)>;
  static constexpr std::chrono::milliseconds kStopWait{5000};

  WorkerThread() = default;
  WorkerThread(const WorkerThread&) = delete;
  WorkerThread& operator=(const WorkerThread&) = delete;
  ~WorkerThread() { stop(); }

  void start(Body body);
  // True when the body ended within `wait`; false when it was left running.
  bool stop(std::chrono::milliseconds wait = kStopWait);
  bool running() const;
  // Waits for the body to end by itself, at most `wait`.
  bool waitFinished(std::chrono::milliseconds wait) const;

 private:
  struct State {
    std::atomic<bool> stopRequested{false};
    mutable std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
  };
  std::shared_ptr<State> state_;
  std::thread thread_;
};

}  // namespace lv::platform
