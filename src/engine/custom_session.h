#pragma once
// The internet session of one download: made for it, used by nobody else,
// gone at its end. It identifies itself as "Internet Session" and goes out
// through the system's proxy setting.
#include <atomic>

#include "platform/http_transport.h"

namespace lv {

class CCustomSession {
 public:
  static constexpr const char* kUserAgent = "Internet Session";

  explicit CCustomSession(const std::atomic<bool>& abort) : connection_(kUserAgent, abort) {}

  platform::HttpTransport& connection() { return connection_; }

 private:
  platform::HttpTransport connection_;
};

}  // namespace lv
