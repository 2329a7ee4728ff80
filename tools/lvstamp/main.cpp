// lvstamp: gives a copy of an installer (or any file) another version
// resource, so that several installer builds can stand side by side.
#include <cstdio>
#include <string>

#include "platform/last_error.h"
#include "platform/version_resource.h"

namespace {

constexpr const char* kUsage =
    "Usage: lvstamp FILE VERSION [PRIVATEBUILD]\n"
    "\n"
    "Writes VERSION (one to four numbers, e.g. 9.3.0.527) and the optional\n"
    "private-build text (at most 127 characters) into FILE's version block,\n"
    "in place. A file that has a block keeps its size: the block is replaced\n"
    "(the file type of the old block is kept). A file without one gets a new\n"
    "block appended at its end. An empty or missing PRIVATEBUILD stamps a build\n"
    "without private-build text.\n"
    "\n"
    "Exit status: 0 stamped, 1 the file could not be stamped, 2 wrong usage.\n";

}  // namespace

int main(int argc, char** argv) {
  // Help is honoured only as the sole argument; it goes to standard output with status 0, while
  // wrong usage below goes to standard error with 2.
  if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  // Two or three arguments after the program name are accepted: FILE, VERSION and an optional
  // PRIVATEBUILD.
  if (argc < 3 || argc > 4) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  const std::string file = argv[1];
  auto version = lv::platform::parseFileVersion(argv[2]);
  // A version that does not parse is treated as wrong usage (status 2), not as a failure to stamp.
  if (!version) {
    std::fprintf(stderr, "lvstamp: '%s' is not a version of one to four numbers up to 65535\n", argv[2]);
    return 2;
  }
  version->privateBuild = argc == 4 ? argv[3] : "";
  // The capacity counts one slot beyond the text, so the limit printed is capacity-1 and text of
  // exactly that length passes.
  if (version->privateBuild.size() >= lv::platform::kPrivateBuildCapacity) {
    std::fprintf(stderr, "lvstamp: the private-build text is longer than %zu characters\n",
                 lv::platform::kPrivateBuildCapacity - 1);
    return 2;
  }
  // Only the file type is carried over from an existing block; a file without a block keeps
  // whatever fileType the parsed version holds.
  if (auto old = lv::platform::readFileVersion(file)) version->fileType = old->fileType;

  bool appended = false;
  // `appended` tells a new block at the file's end from an in-place replacement; a failure exits 1
  // with the platform's last error code.
  if (!lv::platform::writeFileVersion(file, *version, &appended)) {
    std::fprintf(stderr, "lvstamp: unable to stamp %s (error %u)\n", file.c_str(), lv::platform::lastError());
    return 1;
  }
  std::printf("%s: version %s, private build \"%s\", %s\n", file.c_str(), version->text().c_str(),
              version->privateBuild.c_str(), appended ? "block appended" : "block replaced");
  return 0;
}
