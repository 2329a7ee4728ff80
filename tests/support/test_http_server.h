#pragma once
// The HTTP server of one test: cpp-httplib on 127.0.0.1 at a port of its own,
// running on its own thread until the test ends. Handlers that must stall
// wait in holdUntilStopped(), which the destructor releases.
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace lv::test {

class TestHttpServer {
 public:
  struct Seen {
    std::string path;    // decoded
    std::string target;  // as sent on the request line
    httplib::Headers headers;
  };

  // Takes the proxy variables away, so that requests to the loopback address
  // go there directly, whatever the machine running the tests sets.
  TestHttpServer();
  ~TestHttpServer();
  TestHttpServer(const TestHttpServer&) = delete;
  TestHttpServer& operator=(const TestHttpServer&) = delete;

  // Register handlers here before start().
  httplib::Server& routes() { return server_; }
  void start();
  // "http://127.0.0.1:<port>" followed by `path`.
  std::string url(const std::string& path) const;
  int port() const { return port_; }

  // 200 with the body and its Content-Length.
  void serve(const std::string& path, std::string body);
  // 200 with the body and no Content-Length (sent in chunks).
  void serveWithoutLength(const std::string& path, std::string body);
  // 200 announcing the body's length but closing after `sent` bytes of it.
  void serveCutShort(const std::string& path, std::string body, std::size_t sent);
  // 200 announcing the body, sending `sent` bytes of it and then nothing
  // until the test ends.
  void serveStalling(const std::string& path, std::string body, std::size_t sent);

  // 200 announcing the body, sent in pieces of `piece` bytes with `pause`
  // before each: a slow line, so that a kill, a second client or many
  // progress reports can land anywhere in it. bytesSent() counts them.
  void servePaced(const std::string& path, std::string body, std::size_t piece, std::chrono::milliseconds pause);
  std::size_t bytesSent() const { return pacedSent_.load(); }

  // Blocks a handler until the server stops (at most `limit`); false when
  // the limit passed first.
  bool holdUntilStopped(std::chrono::seconds limit = std::chrono::seconds(60));
  // How many handlers wait in holdUntilStopped() now.
  int stalledHandlers() const;

  std::vector<Seen> requests() const;
  // Requests for files; those for the signed list (SHA256SUMS and its
  // signature) are counted apart.
  std::size_t requestCount() const;
  std::size_t signedListRequestCount() const;

 private:
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  mutable std::mutex mutex_;
  std::condition_variable released_;
  bool stopping_ = false;
  int holding_ = 0;
  std::vector<Seen> requests_;
  std::size_t listRequests_ = 0;
  std::atomic<std::size_t> pacedSent_{0};
};

// Files served at their decoded paths by one handler for every path (file
// names may hold characters a route pattern would read as its own); any
// other path is 404. Declare it before its server, so that it outlives it.
class ServedFiles {
 public:
  // Registers the handler; before server.start().
  void attach(TestHttpServer& server);
  void put(const std::string& path, std::string bytes);
  void remove(const std::string& path);

 private:
  std::mutex mutex_;
  std::map<std::string, std::string> files_;
};

// A port on 127.0.0.1 that nothing listens on.
int closedPort();
// The value of an Authorization header for Basic credentials.
std::string basicAuthorization(const std::string& user, const std::string& password);
// `size` bytes that differ from place to place, so that a misplaced piece shows.
std::string patternBody(std::size_t size);

}  // namespace lv::test
