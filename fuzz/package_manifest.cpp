// manifest.ini text of a package. What parses must format to text that
// parses back to the same manifest, as the header promises.
#include <optional>
#include <string>

#include "fuzz_support.h"
#include "platform/package_manifest.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace lv;
  const std::string_view text = fuzz::asText(data, size);
  std::string error;
  auto manifest = platform::PackageManifest::parse(text, error);
  if (!manifest) {
    if (error.empty()) fuzz::fail("a refused manifest without a reason");
    return 0;
  }
  const std::string formatted = manifest->format();
  std::string again;
  auto reread = platform::PackageManifest::parse(formatted, again);
  if (!reread) fuzz::fail("formatted manifest does not parse (" + again + "):\n" + formatted);
  if (!(*reread == *manifest)) fuzz::fail("formatted manifest reads back different:\n" + formatted);

  // Property expansion over every value a package expands.
  const platform::PropertyLookup lookup = [](std::string_view name) -> std::optional<std::string> {
    if (name.size() % 3 == 0) return std::string(name) + "\\";
    return std::nullopt;
  };
  for (const auto& f : manifest->files) {
    platform::expandProperties(f.target, lookup);
    platform::parsePackageFileTime(f.time);
  }
  for (const auto& r : manifest->registry) platform::expandProperties(r.key + r.name + r.data, lookup);
  for (const auto& s : manifest->shortcuts) platform::expandProperties(s.link + s.arguments, lookup);
  if (manifest->uninstaller) platform::expandProperties(manifest->uninstaller->progressWindow, lookup);
  platform::expandProperties(text, lookup);
  return 0;
}
