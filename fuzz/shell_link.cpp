// Shortcuts (.lnk) as our reader takes them, from our own writer or any
// other. What decodes must encode and decode to the same strings.
#include <string>

#include "fuzz_support.h"
#include "platform/shell_link.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace lv;
  auto link = platform::decodeShellLink(fuzz::asText(data, size));
  if (!link) return 0;
  auto again = platform::decodeShellLink(platform::encodeShellLink(*link));
  if (!again) fuzz::fail("a decoded link does not encode to a link");
  // A target is written as a C string: a NUL in a relative path read from
  // Unicode data ends it, as it would on Windows.
  const std::string path = link->path.substr(0, link->path.find('\0'));
  if (again->path != path || again->arguments != link->arguments ||
      again->workingDirectory != link->workingDirectory || again->description != link->description) {
    fuzz::fail("a decoded link encodes to another");
  }
  return 0;
}
