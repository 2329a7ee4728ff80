/*
 * Holds the repository options and a scratch folder inside the repository folder, and removes that
 * folder again when the context is destroyed. bytesOf lets code that only knows how to write a
 * file hand its bytes on instead, for example an archive packed into another package. The two free
 * functions read a whole file and write one through platform::writeFileAtomically.
 */
#include "vendor_world/vendor_context.h"

#include <fstream>
#include <sstream>

#include "platform/atomic_file.h"

namespace fs = std::filesystem;

namespace lv::vendor {

VendorContext::VendorContext(RepositoryOptions options)
    : options_(std::move(options)), scratch_(options_.folder / ".lvrepo-scratch") {}

VendorContext::~VendorContext() {
  std::error_code ec;
  fs::remove_all(scratch_, ec);
}

std::string VendorContext::url(std::string_view serverPath, std::string_view fileName) const {
  return options_.mainUrl + std::string(serverPath) + std::string(fileName);
}

// Every call uses the one scratch file "inner" and deletes it after reading it back.
std::optional<std::string> VendorContext::bytesOf(const FileWriter& write, std::string& error) const {
  std::error_code ec;
  fs::create_directories(scratch_, ec);
  const fs::path file = scratch_ / "inner";
  // The writer's own error text is kept; only a failed read-back replaces it.
  if (!write(file, error)) return std::nullopt;
  auto bytes = readBytes(file);
  fs::remove(file, ec);
  if (!bytes) error = file.string() + ": cannot be read back";
  return bytes;
}

std::optional<std::string> readBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream out;
  out << in.rdbuf();
  // An empty file gives an empty string, not nullopt.
  if (in.bad()) return std::nullopt;
  return out.str();
}

bool writeRepositoryFile(const fs::path& file, std::string_view content, std::string& error) {
  std::error_code ec;
  // A folder that cannot be made shows up as the atomic write failing.
  fs::create_directories(file.parent_path(), ec);
  if (!platform::writeFileAtomically(file, content)) {
    error = file.string() + ": cannot be written";
    return false;
  }
  return true;
}

}  // namespace lv::vendor
