#include "platform/http_transport.h"

#include <curl/curl.h>

#include <algorithm>
#include <exception>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/last_error.h"
#include "platform/text.h"
#include "platform/win_types.h"

namespace lv::platform {

namespace {

// How long one wait on the network may last before the abort flag is looked
// at again.
constexpr int kAbortPollMilliseconds = 50;
// WinINet gives up on a connection or a silent server after about a minute.
constexpr long kConnectTimeoutSeconds = 60;
// curl's receive buffer: large, so that a fast transfer costs few callbacks.
constexpr long kReceiveBufferBytes = 256 * 1024;
// All header lines of one answer together. Real servers send a few hundred
// bytes; one that keeps sending header lines has not answered at all.
constexpr std::size_t kLongestHeaders = 64 * 1024;

void initCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool isSchemeChar(char c, bool first) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return true;
  return !first && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.');
}

unsigned defaultPort(std::string_view scheme) {
  if (scheme == "http") return 80;
  if (scheme == "https") return 443;
  if (scheme == "ftp") return 21;
  if (scheme == "gopher") return 70;
  return 0;
}

// curl refuses blanks and control characters in a URL; everything else of
// the object goes out as the program wrote it.
std::string encodeForWire(std::string_view object) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(object.size());
  for (char ch : object) {
    const auto c = static_cast<unsigned char>(ch);
    if (c <= 0x20 || c == 0x7F) {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    } else {
      out += ch;
    }
  }
  return out;
}

std::uint32_t internetErrorFromCurl(CURLcode code) {
  switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY: return win::ERROR_INTERNET_NAME_NOT_RESOLVED;
    case CURLE_COULDNT_CONNECT: return win::ERROR_INTERNET_CANNOT_CONNECT;
    case CURLE_OPERATION_TIMEDOUT: return win::ERROR_INTERNET_TIMEOUT;
    case CURLE_PARTIAL_FILE: return win::ERROR_INTERNET_CONNECTION_ABORTED;
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR: return win::ERROR_INTERNET_CONNECTION_RESET;
    case CURLE_GOT_NOTHING:
    case CURLE_WEIRD_SERVER_REPLY: return win::ERROR_HTTP_INVALID_SERVER_RESPONSE;
    case CURLE_URL_MALFORMAT: return win::ERROR_INTERNET_INVALID_URL;
    // Every request goes out as http://, so this is curl refusing an answer
    // without a status line ("HTTP/0.9"): something that is no web server.
    case CURLE_UNSUPPORTED_PROTOCOL: return win::ERROR_HTTP_INVALID_SERVER_RESPONSE;
    case CURLE_ABORTED_BY_CALLBACK: return win::ERROR_INTERNET_OPERATION_CANCELLED;
    default: return win::ERROR_INTERNET_INTERNAL_ERROR;
  }
}

}  // namespace

bool parseUrl(std::string_view url, ParsedUrl& out) {
  out = {};
  const auto schemeEnd = url.find("://");
  if (schemeEnd == std::string_view::npos || schemeEnd == 0) return false;
  for (size_t i = 0; i < schemeEnd; ++i) {
    if (!isSchemeChar(url[i], i == 0)) return false;
  }
  std::string scheme = toLower(url.substr(0, schemeEnd));
  std::string_view rest = url.substr(schemeEnd + 3);
  const auto slash = rest.find('/');
  std::string_view authority = rest.substr(0, slash);
  std::string_view object = slash == std::string_view::npos ? std::string_view("/") : rest.substr(slash);
  if (auto at = authority.rfind('@'); at != std::string_view::npos) authority = authority.substr(at + 1);

  std::string_view host = authority;
  std::string_view port;
  if (!authority.empty() && authority.front() == '[') {
    const auto close = authority.find(']');
    if (close == std::string_view::npos) return false;
    host = authority.substr(0, close + 1);
    std::string_view after = authority.substr(close + 1);
    if (!after.empty()) {
      if (after.front() != ':') return false;
      port = after.substr(1);
    }
  } else if (auto colon = authority.find(':'); colon != std::string_view::npos) {
    host = authority.substr(0, colon);
    port = authority.substr(colon + 1);
  }
  if (host.empty()) return false;

  unsigned portNumber = defaultPort(scheme);
  if (!port.empty()) {
    if (port.size() > 5 || !std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      return false;
    }
    portNumber = static_cast<unsigned>(std::stoul(std::string(port)));
    if (portNumber == 0 || portNumber > 65535) return false;
  }
  out.scheme = std::move(scheme);
  out.server = std::string(host);
  out.object = std::string(object);
  out.port = portNumber;
  return true;
}

std::string internetErrorMessage(std::uint32_t code) {
  switch (code) {
    case win::ERROR_INTERNET_TIMEOUT: return "The operation timed out";
    case win::ERROR_INTERNET_INTERNAL_ERROR: return "An internal error occurred in the Microsoft Internet extensions";
    case win::ERROR_INTERNET_INVALID_URL: return "The URL is invalid";
    case win::ERROR_INTERNET_UNRECOGNIZED_SCHEME: return "The URL does not use a recognized protocol";
    case win::ERROR_INTERNET_NAME_NOT_RESOLVED: return "The server name or address could not be resolved";
    case win::ERROR_INTERNET_OPERATION_CANCELLED: return "The operation was canceled";
    case win::ERROR_INTERNET_CANNOT_CONNECT: return "A connection with the server could not be established";
    case win::ERROR_INTERNET_CONNECTION_ABORTED: return "The connection with the server was terminated abnormally";
    case win::ERROR_INTERNET_CONNECTION_RESET: return "The connection with the server was reset";
    case win::ERROR_HTTP_INVALID_SERVER_RESPONSE: return "The server returned an invalid or unrecognized response";
    default: return format("Internet error %u", code);
  }
}

struct HttpTransport::State {
  SlowTransfer slowTransfer;
  State(std::string agent, const std::atomic<bool>& flag) : userAgent(std::move(agent)), abort(flag) {}

  std::string userAgent;
  const std::atomic<bool>& abort;
  CURLM* multi = nullptr;
  CURL* easy = nullptr;
  curl_slist* headerList = nullptr;  // the fixed headers and the request's extra ones
  bool attached = false;  // the easy handle is in the multi handle

  // The answer of the request under way.
  std::size_t headerBytes = 0;
  bool headersTooLong = false;
  bool paused = false;  // body arrived before anyone took it
  bool headersDone = false;
  bool finished = false;
  CURLcode result = CURLE_OK;
  int status = 0;
  std::vector<std::pair<std::string, std::string>> headers;
  // While receive() runs: where the body goes, and how that ended.
  const Consumer* consumer = nullptr;
  bool consumerStopped = false;
  std::exception_ptr consumerError;

  static size_t onHeader(char* data, size_t size, size_t count, void* user) {
    auto* s = static_cast<State*>(user);
    const size_t n = size * count;
    s->headerBytes += n;
    if (s->headerBytes > kLongestHeaders) {
      s->headersTooLong = true;
      return 0;
    }
    std::string_view line(data, n);
    if (line.starts_with("HTTP/")) {
      // A new status line (after an interim answer) starts a new header set.
      s->headers.clear();
    } else if (trim(line).empty()) {
      long code = 0;
      curl_easy_getinfo(s->easy, CURLINFO_RESPONSE_CODE, &code);
      if (code >= 200) s->headersDone = true;
    } else if (auto colon = line.find(':'); colon != std::string_view::npos) {
      s->headers.emplace_back(trim(line.substr(0, colon)), trim(line.substr(colon + 1)));
    }
    return n;
  }

  // Passes the body on straight from curl's buffer. Returning less than
  // was given makes curl end the transfer; an exception must not cross
  // curl's C frames, so it waits in consumerError. Body that comes with the
  // headers, before receive(), pauses the transfer: curl keeps that one
  // piece, and the socket holds the rest, where otherwise a fast server
  // would fill memory while the caller looks at the headers.
  static size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto* s = static_cast<State*>(user);
    const size_t n = size * count;
    if (!s->consumer) {
      // Body means the headers are over, even when curl took a line the
      // header callback did not see as the blank one ("\r" and more) for
      // their end; open() must not wait for a blank line that never comes.
      s->headersDone = true;
      s->paused = true;
      return CURL_WRITEFUNC_PAUSE;
    }
    try {
      if ((*s->consumer)(std::string_view(data, n))) return n;
      s->consumerStopped = true;
    } catch (...) {
      s->consumerError = std::current_exception();
    }
    return 0;
  }

  void detach() {
    if (attached) curl_multi_remove_handle(multi, easy);
    attached = false;
  }

  // Lets curl do whatever the sockets have ready.
  void perform() {
    int running = 0;
    curl_multi_perform(multi, &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
      if (msg->msg == CURLMSG_DONE && msg->easy_handle == easy) {
        finished = true;
        result = msg->data.result;
      }
    }
  }

  // Waits for the sockets, but never longer than the abort poll allows.
  void wait() { curl_multi_poll(multi, nullptr, 0, kAbortPollMilliseconds, nullptr); }

  bool stopOnAbort() {
    if (!abort.load()) return false;
    stop();
    return true;
  }

  void stop() {
    detach();
    setLastError(win::ERROR_INTERNET_OPERATION_CANCELLED);
  }
};

void HttpTransport::setSlowTransfer(SlowTransfer limit) { state_->slowTransfer = limit; }

HttpTransport::HttpTransport(std::string userAgent, const std::atomic<bool>& abort)
    : state_(std::make_unique<State>(std::move(userAgent), abort)) {
  initCurlOnce();
  state_->multi = curl_multi_init();
  state_->easy = curl_easy_init();
}

HttpTransport::~HttpTransport() {
  close();
  curl_easy_cleanup(state_->easy);
  curl_multi_cleanup(state_->multi);
  curl_slist_free_all(state_->headerList);
}

HttpTransport::Result HttpTransport::open(const ParsedUrl& url, const Credentials* credentials, const Headers& extra) {
  State& s = *state_;
  s.detach();
  curl_slist_free_all(s.headerList);
  // WinINet with no accept types sends no Accept header.
  s.headerList = curl_slist_append(nullptr, "Accept:");
  for (const auto& line : extra) {
    if (!s.headerList) break;
    curl_slist* longer = curl_slist_append(s.headerList, line.c_str());
    if (!longer) curl_slist_free_all(s.headerList);
    s.headerList = longer;
  }
  s.headersDone = s.finished = s.consumerStopped = s.headersTooLong = s.paused = false;
  s.headerBytes = 0;
  s.result = CURLE_OK;
  s.status = 0;
  s.headers.clear();
  if (!s.multi || !s.easy || !s.headerList) {
    setLastError(win::ERROR_INTERNET_INTERNAL_ERROR);
    return Result::Failed;
  }

  const bool literalV6 = url.server.find(':') != std::string::npos && url.server.front() != '[';
  const std::string host = literalV6 ? "[" + url.server + "]" : url.server;
  const std::string wire = format("http://%s:%u%s", host, url.port, encodeForWire(url.object));

  CURL* e = s.easy;
  curl_easy_reset(e);
  curl_easy_setopt(e, CURLOPT_URL, wire.c_str());
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http");
  curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(e, CURLOPT_PATH_AS_IS, 1L);
  curl_easy_setopt(e, CURLOPT_USERAGENT, s.userAgent.c_str());
  curl_easy_setopt(e, CURLOPT_HTTPHEADER, s.headerList);
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_BUFFERSIZE, kReceiveBufferBytes);
  curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
  curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, s.slowTransfer.bytesPerSecond);
  curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, s.slowTransfer.seconds);
  // CURLOPT_PROXY stays unset: curl then takes the system proxy from
  // $http_proxy and $no_proxy, as WinINet takes the preconfigured one.
  curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &State::onHeader);
  curl_easy_setopt(e, CURLOPT_HEADERDATA, &s);
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &State::onBody);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, &s);
  if (credentials) {
    curl_easy_setopt(e, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC));
    curl_easy_setopt(e, CURLOPT_USERNAME, credentials->user.c_str());
    curl_easy_setopt(e, CURLOPT_PASSWORD, credentials->password.c_str());
  }
  if (curl_multi_add_handle(s.multi, e) != CURLM_OK) {
    setLastError(win::ERROR_INTERNET_INTERNAL_ERROR);
    return Result::Failed;
  }
  s.attached = true;

  while (!s.headersDone && !s.finished) {
    if (s.stopOnAbort()) return Result::Aborted;
    s.perform();
    if (!s.headersDone && !s.finished) s.wait();
  }
  if (!s.headersDone && s.result != CURLE_OK) {
    s.detach();
    // Header lines without end, or one too long for curl to hold.
    const bool headersTooLong = s.headersTooLong || s.result == CURLE_OUT_OF_MEMORY;
    setLastError(headersTooLong ? win::ERROR_HTTP_INVALID_SERVER_RESPONSE : internetErrorFromCurl(s.result));
    return Result::Failed;
  }
  long code = 0;
  curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &code);
  s.status = static_cast<int>(code);
  return Result::Ok;
}

int HttpTransport::status() const { return state_->status; }

std::string HttpTransport::header(std::string_view name) const {
  for (const auto& [key, value] : state_->headers) {
    if (equalsIgnoreCase(key, name)) return value;
  }
  return {};
}

HttpTransport::Result HttpTransport::receive(const Consumer& consume) {
  State& s = *state_;
  if (!s.attached && !s.finished) {
    setLastError(win::ERROR_INVALID_HANDLE);
    return Result::Failed;
  }
  s.consumer = &consume;
  struct Release {
    State& state;
    ~Release() { state.consumer = nullptr; }
  } release{s};
  if (s.paused) {
    s.paused = false;
    curl_easy_pause(s.easy, CURLPAUSE_CONT);  // may hand the kept piece over at once
  }
  while (true) {
    if (!s.finished && s.stopOnAbort()) return Result::Aborted;
    if (!s.finished) s.perform();
    if (s.consumerError) {
      s.stop();
      std::rethrow_exception(std::exchange(s.consumerError, nullptr));
    }
    if (s.consumerStopped) {
      s.stop();
      return Result::Aborted;
    }
    if (s.finished) break;
    s.wait();
  }
  s.detach();
  if (s.result == CURLE_OK) return Result::Ok;
  setLastError(internetErrorFromCurl(s.result));
  return Result::Failed;
}

void HttpTransport::close() { state_->detach(); }

}  // namespace lv::platform
