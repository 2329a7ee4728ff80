/*
 * Pipelines hashing: the caller fills one buffer while a thread hashes the buffers queued in
 * ready_ and returns them to free_, so a fixed set of fixed-size buffers circulates between the
 * two.
 */
#include "engine/background_hasher.h"

namespace lv {

BackgroundHasher::BackgroundHasher() {
  // Three free buffers plus filling_ make kBuffers in all.
  for (std::size_t i = 1; i < kBuffers; ++i) free_.emplace_back().reserve(kBufferBytes);
  filling_.reserve(kBufferBytes);
  thread_ = std::thread([this] { hashUntilDone(); });
}

BackgroundHasher::~BackgroundHasher() {
  {
    std::lock_guard lock(mutex_);
    done_ = true;
    // Dropping the queued buffers lets the thread see done_ with nothing ready and return without
    // hashing them.
    ready_.clear();
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void BackgroundHasher::update(std::string_view data) {
  while (!data.empty()) {
    const std::size_t room = kBufferBytes - filling_.size();
    const std::size_t taken = std::min(room, data.size());
    filling_.append(data.substr(0, taken));
    data.remove_prefix(taken);
    // Data of 600 KiB hands over two full buffers and leaves 88 KiB in filling_ for finish.
    if (filling_.size() == kBufferBytes) handOver();
  }
}

void BackgroundHasher::handOver() {
  std::unique_lock lock(mutex_);
  ready_.push_back(std::move(filling_));
  changed_.notify_all();
  // Blocks only when every other buffer is queued or being hashed.
  changed_.wait(lock, [this] { return !free_.empty(); });
  filling_ = std::move(free_.back());
  free_.pop_back();
  filling_.clear();
}

Sha256 BackgroundHasher::finish() {
  {
    std::lock_guard lock(mutex_);
    if (!filling_.empty()) ready_.push_back(std::move(filling_));
    done_ = true;
  }
  changed_.notify_all();
  thread_.join();
  return hasher_.finish();
}

void BackgroundHasher::hashUntilDone() {
  std::unique_lock lock(mutex_);
  while (true) {
    changed_.wait(lock, [this] { return done_ || !ready_.empty(); });
    if (ready_.empty()) return;
    std::string buffer = std::move(ready_.front());
    ready_.pop_front();
    // Hashing runs unlocked, so the caller can hand over the next buffer meanwhile.
    lock.unlock();
    hasher_.update(buffer);
    buffer.clear();
    lock.lock();
    free_.push_back(std::move(buffer));
    changed_.notify_all();
  }
}

}  // namespace lv
