/*
 * Runs one thread that answers each connection on a loopback port in turn with the same stored
 * bytes. The constructor binds, reads back the port and starts serve(). serve() accepts
 * connections one at a time and hands each to answer(), which drains the request head, sends a
 * copy of response_ and half-closes. setResponse() may be called from the test thread while
 * serving, so response_ is only touched under mutex_. The destructor raises stopping_ and shuts
 * the listener down to end the accept loop.
 */
#include "support/loopback_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace lv::test {

namespace {

// A request head never takes longer than this to arrive from our own client;
// a client that sends none is answered all the same.
constexpr int kRequestWaitMs = 2000;
// Reading stops once this many bytes have arrived without a blank line; the client is answered
// anyway.
constexpr std::size_t kLongestRequest = 64 * 1024;

}  // namespace

LoopbackServer::LoopbackServer() {
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listener_ < 0) throw std::runtime_error("socket failed");
  const int yes = 1;
  ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the kernel choose a free port; getsockname below reads the chosen one back into
  // port_.
  address.sin_port = 0;
  if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listener_, 16) != 0) {
    throw std::runtime_error("cannot listen on 127.0.0.1");
  }
  socklen_t length = sizeof address;
  ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
  port_ = ntohs(address.sin_port);
  // The thread starts last, so listener_ and port_ are already set when serve() runs.
  thread_ = std::thread([this] { serve(); });
}

LoopbackServer::~LoopbackServer() {
  // Set before the shutdown, so the accept that the shutdown wakes sees it and serve() returns.
  stopping_ = true;
  ::shutdown(listener_, SHUT_RDWR);  // wakes the accept
  thread_.join();
  ::close(listener_);
}

void LoopbackServer::setResponse(std::string bytes) {
  std::lock_guard lock(mutex_);
  response_ = std::move(bytes);
}

void LoopbackServer::serve() {
  while (true) {
    const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    // A connection accepted while stopping is closed without an answer.
    if (stopping_) {
      if (client >= 0) ::close(client);
      return;
    }
    if (client < 0) continue;
    answer(client);
    ::close(client);
  }
}

void LoopbackServer::answer(int client) {
  std::string request;
  char buffer[4096];
  // Reads until the blank line that ends the head, the size cap, a silent poll timeout or end of
  // stream; any of these leads on to the answer.
  while (request.find("\r\n\r\n") == std::string::npos && request.size() < kLongestRequest) {
    pollfd p{client, POLLIN, 0};
    if (::poll(&p, 1, kRequestWaitMs) <= 0) break;
    const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    request.append(buffer, static_cast<std::size_t>(n));
  }
  // Copied under the lock so a concurrent setResponse() cannot change the bytes mid-send.
  std::string response;
  {
    std::lock_guard lock(mutex_);
    response = response_;
  }
  // Loops over partial sends; MSG_NOSIGNAL keeps a client that already left from raising SIGPIPE.
  std::size_t sent = 0;
  while (sent < response.size()) {
    const ssize_t n = ::send(client, response.data() + sent, response.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) break;
    sent += static_cast<std::size_t>(n);
  }
  ::shutdown(client, SHUT_WR);
}

}  // namespace lv::test
