// Version blocks in any file (installers, DLLs of the vendor world) and
// version texts. A decoded block encodes to the same version; a version
// stamped on a file reads back from it.
#include <string>

#include "fuzz_support.h"
#include "platform/last_error.h"
#include "platform/version_resource.h"

namespace {

bool same(const lv::platform::FileVersion& a, const lv::platform::FileVersion& b) {
  return a.text() == b.text() && a.privateBuild == b.privateBuild;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace lv;
  const std::string_view bytes = fuzz::asText(data, size);

  if (auto v = platform::parseFileVersion(bytes)) {
    auto again = platform::parseFileVersion(v->text());
    if (!again || !same(*again, *v)) fuzz::fail("version text " + v->text() + " does not parse back");
  }

  std::size_t offset = 0;
  auto decoded = platform::decodeVersionBlock(bytes, &offset);
  if (decoded) {
    if (offset + platform::kVersionBlockSize > bytes.size()) fuzz::fail("a block decoded past the end");
    auto block = platform::encodeVersionBlock(*decoded);
    if (!block) fuzz::fail("a decoded version does not encode");
    auto back = platform::decodeVersionBlock(std::string_view(block->data(), block->size()));
    if (!back || !same(*back, *decoded)) fuzz::fail("a decoded version encodes to another");
  }

  // Stamp the bytes as a file, as lvstamp does, and read it back.
  const auto file = fuzz::writeInput("input.dll", data, size);
  platform::FileVersion stamp;
  stamp.major = 9;
  stamp.minor = 3;
  stamp.revision = static_cast<std::uint16_t>(size);
  stamp.privateBuild = "Fuzz";
  stamp.flags = lv::win::VS_FF_PRIVATEBUILD;
  bool appended = false;
  if (!platform::writeFileVersion(file, stamp, &appended)) {
    // A block cut short by the end of the file would be completed by the
    // appended one: such a file is refused, and only such a file.
    const std::size_t tail = size > platform::kVersionBlockSize ? size - platform::kVersionBlockSize + 1 : 0;
    const bool cutShort = !decoded && bytes.find(platform::kVersionMarker, tail) != std::string_view::npos;
    if (cutShort && platform::lastError() == win::ERROR_BAD_FORMAT) return 0;
    fuzz::fail("stamping failed");
  }
  auto read = platform::readFileVersion(file);
  if (!read || !same(*read, stamp)) {
    fuzz::fail(std::string("a stamped file reads back ") + (read ? read->text() : "no version") +
               (appended ? " (block appended)" : " (block replaced)"));
  }
  return 0;
}
