// Packages (.msi and setup .exe files are zips with manifest.ini and a
// payload) as lvsetup and msiexec read them from the download cache.
#include <string>

#include "fuzz_support.h"
#include "platform/package.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace lv;
  const auto file = fuzz::writeInput("input.msi", data, size);
  std::string error;
  auto package = platform::readPackage(file, error);
  if (package) {
    // What was read is a package: its manifest reads back and names only
    // payload the package holds.
    std::string again;
    if (!platform::PackageManifest::parse(package->manifestText, again)) {
      fuzz::fail("a package read whose manifest does not parse: " + again);
    }
    for (const auto& f : package->manifest.files) {
      if (!package->payload.contains(f.source)) fuzz::fail("a [File N] names missing payload " + f.source);
    }
  } else if (error.empty()) {
    fuzz::fail("a refused package without a reason");
  }
  return 0;
}
