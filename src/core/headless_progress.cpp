#include "core/headless_progress.h"

#include <chrono>
#include <thread>

namespace lv {

namespace {

class QueuedChannel : public ProgressChannel {
 public:
  bool send(std::function<void()> call, const std::atomic<bool>& stop) override {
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
      ran_.wait_for(lock, std::chrono::milliseconds(20));
    }
    return true;
  }

  void post(std::function<void()> call) override {
    {
      std::lock_guard lock(mutex_);
      if (closed_) return;
      calls_.push_back(std::move(call));
    }
    wake_.notify_all();
  }

  // Runs queued calls until `finished` holds; the creep ticks meanwhile.
  void pump(const std::function<bool()>& finished, const std::function<void()>& tick) {
    auto nextTick = std::chrono::steady_clock::now() + std::chrono::milliseconds(kCreepIntervalMs);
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
        nextTick = std::chrono::steady_clock::now() + std::chrono::milliseconds(kCreepIntervalMs);
      }
    }
  }

  void close() {
    std::lock_guard lock(mutex_);
    closed_ = true;
    calls_.clear();
    ran_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable ran_;
  std::deque<std::function<void()>> calls_;
  bool closed_ = false;
};

}  // namespace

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
                });
  channel->close();
  session.stop();
  return view.result();
}

}  // namespace lv
