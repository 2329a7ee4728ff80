// lvpack: builds a package of ours (an .msi, a setup .exe, an uninstaller
// .exe) from a manifest and the payload folder beside it.
#include <iostream>
#include <string>

#include "platform/package.h"

using namespace lv::platform;

namespace {

constexpr const char* kUsage =
    "usage: lvpack msi|setup|uninstaller MANIFEST OUT\n"
    "Builds OUT (a zip: manifest.ini and payload/) from MANIFEST and the payload folder\n"
    "beside it. tools/README.md describes the manifest.\n";

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::string(argv[1]) == "--help") {
    std::cout << kUsage;
    return 0;
  }
  if (argc != 4) {
    std::cerr << kUsage;
    return 2;
  }
  auto kind = parsePackageKind(argv[1]);
  if (!kind) {
    std::cerr << "lvpack: unknown kind " << argv[1] << " (msi, setup or uninstaller)\n" << kUsage;
    return 2;
  }
  std::string error;
  if (!buildPackage(*kind, argv[2], argv[3], error)) {
    std::cerr << "lvpack: " << error << "\n";
    return 1;
  }
  return 0;
}
