// Zip archives as the download cache holds them, extracted by CUnzipper into
// a folder of the machine. Whatever the archive says, nothing may appear
// outside that folder (its staging folder included) and no link may appear
// inside it; an archive that fails leaves not even the folder.
#include <filesystem>
#include <set>
#include <string>

#include "engine/unzipper.h"
#include "fuzz_support.h"
#include "platform/files.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kDestination = "C:\\Temp\\Fuzz\\Out";

// Every path below `root` except those below `skip`, links not followed.
std::set<fs::path> listTree(const fs::path& root, const fs::path& skip) {
  std::set<fs::path> out;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (it->path() == skip) {
      it.disable_recursion_pending();
      continue;
    }
    out.insert(it->path());
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace lv;
  static platform::Files files(*fuzz::machine());
  static const fs::path out = files.hostPath(kDestination);
  static const fs::path archive = fuzz::scratch() / "input.zip";
  std::error_code ec;
  fs::remove_all(out, ec);
  fuzz::writeInput("input.zip", data, size);
  const auto before = listTree(fuzz::scratch(), out);

  std::string reason;
  const bool extracted = CUnzipper::extractArchive(files, archive.string(), kDestination, &reason);
  if (!extracted && fs::exists(out)) fuzz::fail("a failed archive left its destination behind: " + reason);

  // The archive may have made the destination's own parents, nothing else.
  for (const auto& path : listTree(fuzz::scratch(), out)) {
    if (!before.contains(path) && path != out && out.string().rfind(path.string() + "/", 0) != 0) {
      fuzz::fail("an entry landed outside the destination: " + path.string());
    }
  }
  for (auto it = fs::recursive_directory_iterator(out, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (it->is_symlink()) fuzz::fail("an entry became a link: " + it->path().string());
  }
  return 0;
}
