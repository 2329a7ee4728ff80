#pragma once
// SHA-256 of a stream, computed on a thread of its own while the caller goes
// on receiving and writing: the bytes are copied into a few buffers that the
// thread hashes behind the caller. The caller waits only when every buffer
// is in use, so memory stays small and the hash never lags far behind.
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/signed_list.h"

namespace lv {

class BackgroundHasher {
 public:
  static constexpr std::size_t kBufferBytes = 256 * 1024;
  static constexpr std::size_t kBuffers = 4;

  BackgroundHasher();
  // Stops the thread; a hash never finished is dropped.
  ~BackgroundHasher();
  BackgroundHasher(const BackgroundHasher&) = delete;
  BackgroundHasher& operator=(const BackgroundHasher&) = delete;

  void update(std::string_view data);
  // Waits for the thread to hash everything given; call once.
  Sha256 finish();

 private:
  void hashUntilDone();
  void handOver();  // passes the filling buffer to the thread

  Sha256Hasher hasher_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> free_;
  std::deque<std::string> ready_;
  std::string filling_;
  bool done_ = false;
  std::thread thread_;
};

}  // namespace lv
