#pragma once
// How a worker thread makes a synchronous call on the UI thread (the
// window message a worker sends and waits for) without ever reaching a
// window that is gone: the owner closes the gate before it destroys the
// target, and a waiting worker gives up when its stop flag is set.
#include <QObject>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

#include "core/progress_session.h"

namespace lv {

class UiCallGate {
 public:
  explicit UiCallGate(QObject* target) : target_(target) {}

  // UI thread: no call reaches the target after this.
  void close();
  // Worker thread: runs `call` on the target's thread and waits for it. False
  // when the gate was closed or `stop` was set before the call ran.
  bool call(std::function<void()> call, const std::atomic<bool>& stop);
  // Any thread: runs `call` on the target's thread later without waiting;
  // dropped when the gate is closed or the target is gone by then.
  void post(std::function<void()> call);

 private:
  std::mutex mutex_;
  QObject* target_;
};

// A worker's channel to a window, through the window's gate.
class GateChannel : public ProgressChannel {
 public:
  explicit GateChannel(std::shared_ptr<UiCallGate> gate) : gate_(std::move(gate)) {}
  bool send(std::function<void()> call, const std::atomic<bool>& stop) override {
    return gate_->call(std::move(call), stop);
  }
  void post(std::function<void()> call) override { gate_->post(std::move(call)); }

 private:
  std::shared_ptr<UiCallGate> gate_;
};

}  // namespace lv
