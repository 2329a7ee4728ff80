#pragma once
// An HTTP server inside the fuzz target on 127.0.0.1 that answers every
// request with the same raw bytes: the input under test. It reads the
// request's head, writes the bytes and closes, so every answer ends.
#include <mutex>
#include <string>
#include <thread>

namespace lv::fuzz {

class LoopbackServer {
 public:
  LoopbackServer();  // listens on a free port of 127.0.0.1
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  unsigned port() const { return port_; }
  void setResponse(std::string bytes);

 private:
  void serve();
  void answer(int client);

  int listener_ = -1;
  unsigned port_ = 0;
  std::mutex mutex_;
  std::string response_;
  std::thread thread_;
};

}  // namespace lv::fuzz
