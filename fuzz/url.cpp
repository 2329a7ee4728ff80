// URLs as the download code splits them (AfxParseURL's split): server
// URLs from the command line and the environment, and every URL of the
// catalog lists and upgrade information. A split URL put together again
// splits the same.
#include <string>

#include "fuzz_support.h"
#include "platform/http_transport.h"
#include "platform/text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace lv;
  const std::string_view text = fuzz::asText(data, size);
  platform::ParsedUrl url;
  if (!platform::parseUrl(text, url)) return 0;
  if (url.scheme.empty() || url.scheme != toLower(url.scheme)) fuzz::fail("scheme not lower case: " + url.scheme);
  if (url.server.empty()) fuzz::fail("empty server accepted");
  if (url.object.empty() || url.object.front() != '/') fuzz::fail("object without a leading /: " + url.object);
  if (url.port > 65535) fuzz::fail("port out of range");
  if (url.server.find('/') != std::string::npos) fuzz::fail("server holds a /: " + url.server);

  const std::string rebuilt = url.scheme + "://" + url.server + ":" + std::to_string(url.port) + url.object;
  platform::ParsedUrl again;
  // A scheme without a default port keeps port 0, which a URL cannot carry.
  if (url.port == 0) return 0;
  if (!platform::parseUrl(rebuilt, again)) fuzz::fail("rebuilt URL does not parse: " + rebuilt);
  if (again.scheme != url.scheme || again.server != url.server || again.object != url.object ||
      again.port != url.port) {
    fuzz::fail("rebuilt URL splits differently: " + rebuilt);
  }
  return 0;
}
