/*
 * Records each call the download makes on its progress interface as one string, such as "size 12"
 * or "progress text", in arrival order and under a lock, so a test can read them while the
 * download's thread still reports.
 */
#pragma once
// What the download dialog would hear from a download, in order.
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "engine/download_progress.h"

namespace lv::test {

class RecordingProgress : public DownloadProgress {
 public:
  void sizeKnown(long kilobytes) override { add("size " + std::to_string(kilobytes)); }
  void progress(const std::string& text) override { add("progress " + text); }
  void completed() override { add("completed"); }
  void failed() override {
    add("failed");
    // Runs after "failed" is recorded and outside the lock, on the thread that reported the
    // failure.
    if (whenFailed) whenFailed();
  }
  std::vector<std::string> calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
  }
  std::function<void()> whenFailed;

 private:
  void add(std::string call) {
    std::lock_guard lock(mutex_);
    calls_.push_back(std::move(call));
  }
  mutable std::mutex mutex_;
  std::vector<std::string> calls_;
};

}  // namespace lv::test
