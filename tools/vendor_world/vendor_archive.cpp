/*
 * Collects named entries in the order they are added and writes them as one zip through
 * platform::ZipWriter, every entry stamped with the same time. add turns '\' into '/' and puts an
 * entry for each enclosing folder ahead of the file, fileNames hides those folder entries again,
 * and write builds the zip under a partial name and renames it into place only after every entry
 * and the close have succeeded.
 */
#include "vendor_world/vendor_archive.h"

#include <algorithm>

#include "platform/zip_writer.h"

namespace fs = std::filesystem;

namespace lv::vendor {

VendorArchive& VendorArchive::add(std::string name, std::string content) {
  std::replace(name.begin(), name.end(), '\\', '/');
  // "a\b\c.txt" becomes "a/b/c.txt" and first adds the folders "a/" and "a/b/", each only if no
  // entry of that name exists yet; file names themselves are not checked for repeats.
  for (auto slash = name.find('/'); slash != std::string::npos; slash = name.find('/', slash + 1)) {
    std::string folder = name.substr(0, slash + 1);
    const bool known = std::any_of(entries_.begin(), entries_.end(), [&](const auto& e) { return e.first == folder; });
    if (!known) entries_.emplace_back(std::move(folder), std::string());
  }
  entries_.emplace_back(std::move(name), std::move(content));
  return *this;
}

std::vector<std::string> VendorArchive::fileNames() const {
  std::vector<std::string> names;
  for (const auto& [name, content] : entries_) {
    if (!name.ends_with('/')) names.push_back(name);
  }
  return names;
}

bool VendorArchive::write(const fs::path& file, std::string& error) const {
  std::error_code ec;
  fs::create_directories(file.parent_path(), ec);
  fs::path partial = file;
  partial += ".lvpart";
  bool ok;
  {
    // The writer lives only in this block, so it is gone before the partial file is renamed or
    // removed below.
    platform::ZipWriter zip(partial);
    ok = zip.isOpen();
    for (auto it = entries_.begin(); ok && it != entries_.end(); ++it) {
      ok = it->first.ends_with('/') ? zip.addFolder(it->first, time_) : zip.add(it->first, it->second, time_);
    }
    // close runs even after a failed entry, and a failure from either one makes the whole write
    // fail.
    ok = zip.close() && ok;
  }
  if (ok) fs::rename(partial, file, ec);
  // A failed rename also lands here, so no partial file is left behind.
  if (!ok || ec) {
    fs::remove(partial, ec);
    error = file.string() + ": the archive cannot be written";
    return false;
  }
  return true;
}

}  // namespace lv::vendor
