#pragma once
// A server on 127.0.0.1 that answers every request with the same raw bytes,
// HTTP or not: the fuzz target's input, or a test's broken server. It reads
// the request's head, writes the bytes and closes, so every answer ends.
#include <atomic>
#include <mutex>
#include <string>
#include <thread>

namespace lv::test {

class LoopbackServer {
 public:
  LoopbackServer();  // listens on a free port of 127.0.0.1
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  unsigned port() const { return port_; }
  void setResponse(std::string bytes);

 private:
  void serve();
  void answer(int client);

  std::atomic<bool> stopping_{false};
  int listener_ = -1;
  unsigned port_ = 0;
  std::mutex mutex_;
  std::string response_;
  std::thread thread_;
};

}  // namespace lv::test
