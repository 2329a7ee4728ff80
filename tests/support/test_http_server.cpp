/*
 * Wraps cpp-httplib for tests: a constructor that counts every request before routing, a start()
 * that picks a free port and waits for the listener, and serve variants that register GET handlers
 * with different body behaviour. Handlers run on server threads and share mutex_ with the test's
 * queries. Stalling handlers park in holdUntilStopped() until the destructor sets stopping_ and
 * wakes them. Free helpers give an unused port, a Basic header and a patterned body.
 */
#include "support/test_http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>

#include "support/test_support.h"

namespace lv::test {

TestHttpServer::TestHttpServer() {
  // Removed for the whole test process and not restored.
  for (const char* name : {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"}) ::unsetenv(name);
  // Runs before any route; returning Unhandled lets routing go on, so every request is counted,
  // even one no route matches.
  server_.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response&) {
    std::lock_guard lock(mutex_);
    // The installer asks each host for its signed list once a run; the
    // tests count the files it fetches.
    // A proxy's request names the whole URL.
    if (req.path.ends_with("/SHA256SUMS") || req.path.ends_with("/SHA256SUMS.minisig")) {
      ++listRequests_;
    } else {
      requests_.push_back({req.path, req.target, req.headers});
    }
    return httplib::Server::HandlerResponse::Unhandled;
  });
}

TestHttpServer::~TestHttpServer() {
  {
    std::lock_guard lock(mutex_);
    // Set under the lock and then notified, so each handler parked in holdUntilStopped() returns
    // before the server is stopped and its thread joined.
    stopping_ = true;
  }
  released_.notify_all();
  server_.stop();
  if (thread_.joinable()) thread_.join();
}

void TestHttpServer::start() {
  // Handlers must be registered before this; waitFor keeps start() from returning before the
  // listener accepts.
  port_ = server_.bind_to_any_port("127.0.0.1");
  thread_ = std::thread([this] { server_.listen_after_bind(); });
  waitFor([this] { return server_.is_running(); });
}

std::string TestHttpServer::url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void ServedFiles::attach(TestHttpServer& server) {
  // One pattern catches every GET and looks the decoded path up in files_; the lock guards against
  // put() or remove() from the test thread.
  server.routes().Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
    std::lock_guard lock(mutex_);
    const auto found = files_.find(request.path);
    if (found == files_.end()) {
      response.status = 404;
      return;
    }
    response.set_content(found->second, "application/octet-stream");
  });
}

void ServedFiles::put(const std::string& path, std::string bytes) {
  std::lock_guard lock(mutex_);
  files_[path] = std::move(bytes);
}

void ServedFiles::remove(const std::string& path) {
  std::lock_guard lock(mutex_);
  files_.erase(path);
}

void TestHttpServer::serve(const std::string& path, std::string body) {
  server_.Get(path, [body = std::move(body)](const httplib::Request&, httplib::Response& res) {
    res.set_content(body, "application/octet-stream");
  });
}

void TestHttpServer::serveWithoutLength(const std::string& path, std::string body) {
  server_.Get(path, [body = std::move(body)](const httplib::Request&, httplib::Response& res) {
    // Called with the bytes sent so far; a 10000-byte body goes out as 4096, 4096 and 1808, then
    // done() ends the chunked stream.
    res.set_chunked_content_provider("application/octet-stream", [body](std::size_t offset, httplib::DataSink& sink) {
      if (offset < body.size()) {
        sink.write(body.data() + offset, std::min<std::size_t>(body.size() - offset, 4096));
      } else {
        sink.done();
      }
      return true;
    });
  });
}

void TestHttpServer::serveCutShort(const std::string& path, std::string body, std::size_t sent) {
  server_.Get(path, [body = std::move(body), sent](const httplib::Request&, httplib::Response& res) {
    res.set_content_provider(body.size(), "application/octet-stream",
                             [body, sent](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                               // With body 100 and sent 40, the first call writes 40 bytes and the
                               // next, at offset 40, drops the connection after 40 of the
                               // announced 100.
                               if (offset >= sent) return false;  // drops the connection
                               sink.write(body.data() + offset, sent - offset);
                               return true;
                             });
  });
}

void TestHttpServer::serveStalling(const std::string& path, std::string body, std::size_t sent) {
  server_.Get(path, [this, body = std::move(body), sent](const httplib::Request&, httplib::Response& res) {
    res.set_content_provider(body.size(), "application/octet-stream",
                             [this, body, sent](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                               if (offset < sent) {
                                 sink.write(body.data() + offset, sent - offset);
                                 return true;
                               }
                               // Parks this server thread until the destructor releases it; the
                               // false that follows drops the connection.
                               holdUntilStopped();
                               return false;
                             });
  });
}

void TestHttpServer::servePaced(const std::string& path, std::string body, std::size_t piece,
                                std::chrono::milliseconds pause) {
  server_.Get(path, [this, body = std::move(body), piece, pause](const httplib::Request&, httplib::Response& res) {
    res.set_content_provider(body.size(), "application/octet-stream",
                             [this, body, piece, pause](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                               // Each call pauses and then writes at most one piece: a 10-byte
                               // body with pieces of 4 goes out as 4, 4 and 2 after three pauses.
                               std::this_thread::sleep_for(pause);
                               const std::size_t n = std::min(piece, body.size() - offset);
                               const bool written = sink.write(body.data() + offset, n);
                               // Counts the bytes handed to the sink; returning the write's result
                               // ends the response once the client is gone.
                               pacedSent_ += n;
                               return written;
                             });
  });
}

bool TestHttpServer::holdUntilStopped(std::chrono::seconds limit) {
  std::unique_lock lock(mutex_);
  // Counted while waiting so stalledHandlers() lets a test see a handler parked; the predicate
  // also covers a stop that came before the wait.
  ++holding_;
  const bool released = released_.wait_for(lock, limit, [this] { return stopping_; });
  --holding_;
  return released;
}

int TestHttpServer::stalledHandlers() const {
  std::lock_guard lock(mutex_);
  return holding_;
}

std::vector<TestHttpServer::Seen> TestHttpServer::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

std::size_t TestHttpServer::requestCount() const {
  std::lock_guard lock(mutex_);
  return requests_.size();
}

std::size_t TestHttpServer::signedListRequestCount() const {
  std::lock_guard lock(mutex_);
  return listRequests_;
}

int closedPort() {
  // A port the kernel hands out and that is closed again at once.
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  int port = 0;
  // The socket is bound but never listened on; the result is 0 when bind or getsockname fails.
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
    port = ntohs(address.sin_port);
  }
  ::close(fd);
  return port;
}

std::string basicAuthorization(const std::string& user, const std::string& password) {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  const std::string in = user + ":" + password;
  std::string out;
  // Base64 over "user:password", three bytes to four characters with '=' padding: "a:b" gives
  // "YTpi", and "a:" gives "YTo=".
  for (std::size_t i = 0; i < in.size(); i += 3) {
    unsigned v = static_cast<unsigned char>(in[i]) << 16;
    if (i + 1 < in.size()) v |= static_cast<unsigned char>(in[i + 1]) << 8;
    if (i + 2 < in.size()) v |= static_cast<unsigned char>(in[i + 2]);
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += i + 1 < in.size() ? kAlphabet[(v >> 6) & 63] : '=';
    out += i + 2 < in.size() ? kAlphabet[v & 63] : '=';
  }
  return "Basic " + out;
}

std::string patternBody(std::size_t size) {
  std::string body(size, '\0');
  // A fixed seed and xorshift steps give the same bytes on every run; each byte is the low byte of
  // the state.
  std::uint32_t x = 2463534242u;
  for (auto& c : body) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    c = static_cast<char>(x);
  }
  return body;
}

}  // namespace lv::test
