#pragma once
// HTTP GET in the manner of WinINet, over libcurl. open() returns once the
// status line and the headers are in, so the caller can decide (ask for
// credentials and send again, refuse a redirect) before any of the body is
// consumed; receive() then hands the body over as it arrives, straight from
// the network buffer, so that a fast transfer costs no extra copy.
//
// Redirects are never followed, the system proxy ($http_proxy) is used, and a
// body shorter than its Content-Length is a failure, not an early end. Every
// wait polls the abort flag, so a stalled server cannot hold an abort up.
// Failures set lastError() to the WinINet code.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace lv::platform {

// AfxParseURL's split of a URL into service, server, object and port.
struct ParsedUrl {
  std::string scheme;  // lower case: "http", "https", "ftp", ...
  std::string server;
  std::string object;  // path and query as written; "/" when the URL has none
  unsigned port = 0;   // the scheme's default port when none is given
};

// False when the text is not a URL at all (no "scheme://server", a bad port).
bool parseUrl(std::string_view url, ParsedUrl& out);

// The text WinINet gives for one of its error codes.
std::string internetErrorMessage(std::uint32_t code);

class HttpTransport {
 public:
  enum class Result { Ok, Aborted, Failed };
  struct Credentials {
    std::string user;
    std::string password;
  };

  // Takes a part of the body, lent for the call; false stops the transfer.
  using Consumer = std::function<bool(std::string_view data)>;

  HttpTransport(std::string userAgent, const std::atomic<bool>& abort);

  // A transfer slower than this for that long has failed with a time-out:
  // a server trickling a few bytes a second would otherwise keep a download
  // going for days.
  struct SlowTransfer {
    long bytesPerSecond = 1024;
    long seconds = 60;
  };
  void setSlowTransfer(SlowTransfer limit);
  ~HttpTransport();
  HttpTransport(const HttpTransport&) = delete;
  HttpTransport& operator=(const HttpTransport&) = delete;

  // Header lines ("Name: value") sent with a request besides the fixed ones.
  // The caller vouches that no value holds a line break.
  using Headers = std::vector<std::string>;

  // Sends GET for an http URL (with Basic credentials when given) and waits
  // for the answer's status and headers. A request still open on this object
  // is dropped first; the connection is kept for the next one when it can be.
  Result open(const ParsedUrl& url, const Credentials* credentials = nullptr, const Headers& extra = {});
  int status() const;
  // The value of a header of the answer, as sent; empty when it is absent.
  std::string header(std::string_view name) const;

  // Hands the body of the open request to `consume`, in order, until its
  // end (Ok). Aborted when `consume` stopped it or the abort flag was set;
  // Failed (lastError) when the connection failed, which includes a body
  // shorter than its Content-Length. An exception from `consume` ends the
  // transfer and passes on to the caller.
  Result receive(const Consumer& consume);

  // Ends the request and frees the connection.
  void close();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace lv::platform
