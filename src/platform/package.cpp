/*
 * Reads and writes packages, which are zip archives holding one manifest entry plus payload
 * entries whose names start with a prefix. readPackage opens the archive with minizip and loads
 * every file entry into memory. It then takes the manifest text, strips the prefix from payload
 * names and checks that each [File N] Source is present. buildPackage reads a manifest from the
 * host, checks its kind and collects each named source from the manifest's payload folder. It
 * hands these to writePackage, which runs the same check and then writes a temporary zip that is
 * renamed into place.
 */
#include "platform/package.h"

#include <minizip/unzip.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/zip_writer.h"

namespace fs = std::filesystem;

namespace lv::platform {

namespace {

// Owns one minizip handle, which is null when opening failed. Copying is deleted so that the
// handle is closed exactly once.
class ZipReader {
 public:
  explicit ZipReader(const fs::path& file) : zip_(unzOpen64(file.c_str())) {}
  ~ZipReader() {
    if (zip_) unzClose(zip_);
  }
  ZipReader(const ZipReader&) = delete;
  ZipReader& operator=(const ZipReader&) = delete;

  bool isOpen() const { return zip_ != nullptr; }

  // Every file entry (folders left out) by name; false on a damaged archive.
  bool readAll(std::map<std::string, std::string>& entries) {
    // Walks the central directory in order. Only UNZ_END_OF_LIST_OF_FILE ends the walk as a
    // success; any other code counts as damage.
    int rc = unzGoToFirstFile(zip_);
    while (rc == UNZ_OK) {
      unz_file_info64 info;
      char name[1024];
      if (unzGetCurrentFileInfo64(zip_, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK) return false;
      // minizip ends the name with a NUL only when it fits: a longer name is
      // no entry of ours, and the package is refused as damaged.
      if (info.size_filename >= sizeof name) return false;
      std::string entryName(name, info.size_filename);
      // Names ending in '/' are folder entries and are skipped, as is an empty name. A name seen
      // twice keeps the later entry's content.
      if (!entryName.empty() && entryName.back() != '/') {
        std::string content;
        if (!readCurrent(content)) return false;
        entries[entryName] = std::move(content);
      }
      rc = unzGoToNextFile(zip_);
    }
    return rc == UNZ_END_OF_LIST_OF_FILE;
  }

 private:
  bool readCurrent(std::string& content) {
    if (unzOpenCurrentFile(zip_) != UNZ_OK) return false;
    char buf[65536];
    int n;
    while ((n = unzReadCurrentFile(zip_, buf, sizeof buf)) > 0) content.append(buf, static_cast<size_t>(n));
    // Closing checks the CRC of what was read.
    const int closed = unzCloseCurrentFile(zip_);
    // n is 0 only at a clean end of data. A negative n from a failed read makes this false even
    // when the close succeeds.
    return n == 0 && closed == UNZ_OK;
  }

  unzFile zip_;
};

// Accepts only regular files and replaces `content` with the whole file. It is false when the
// stream fails to open or goes bad while being read.
bool readHostFile(const fs::path& file, std::string& content) {
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) return false;
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  content = ss.str();
  return !in.bad();
}

// The manifest, with every payload name a [File N] gives present.
std::optional<PackageManifest> checkedManifest(std::string_view text,
                                               const std::map<std::string, std::string>& payload,
                                               std::string& error) {
  auto manifest = PackageManifest::parse(text, error);
  if (!manifest) return std::nullopt;
  for (const auto& f : manifest->files) {
    if (!payload.contains(f.source)) {
      error = "the payload has no " + f.source + " (named by a [File N] Source)";
      return std::nullopt;
    }
  }
  return manifest;
}

}  // namespace

std::optional<Package> readPackage(const fs::path& file, std::string& error) {
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) {
    error = file.string() + ": no such package";
    return std::nullopt;
  }
  ZipReader zip(file);
  if (!zip.isOpen()) {
    error = file.string() + ": not a package (no zip archive)";
    return std::nullopt;
  }
  std::map<std::string, std::string> entries;
  if (!zip.readAll(entries)) {
    error = file.string() + ": the archive is damaged";
    return std::nullopt;
  }
  Package package;
  // The manifest is found by its exact entry name. Every other entry outside the payload prefix is
  // ignored.
  auto manifest = entries.find(kManifestEntry);
  if (manifest == entries.end()) {
    error = file.string() + ": not a package (no " + kManifestEntry + ")";
    return std::nullopt;
  }
  package.manifestText = std::move(manifest->second);
  const std::string prefix = kPayloadPrefix;
  // With a prefix P, an entry named P followed by a.dll is stored under a.dll.
  for (auto& [name, content] : entries) {
    if (name.starts_with(prefix)) package.payload[name.substr(prefix.size())] = std::move(content);
  }
  std::string why;
  auto checked = checkedManifest(package.manifestText, package.payload, why);
  if (!checked) {
    error = file.string() + ": " + kManifestEntry + ": " + why;
    return std::nullopt;
  }
  package.manifest = std::move(*checked);
  return package;
}

bool writePackage(const fs::path& file, std::string_view manifestText,
                  const std::map<std::string, std::string>& payload, std::string& error) {
  std::string why;
  if (!checkedManifest(manifestText, payload, why)) {
    error = std::string(kManifestEntry) + ": " + why;
    return false;
  }
  // Appending the pid and a per-process counter gives each writer its own partial file, so two
  // writes of the same target never share one.
  static std::atomic<unsigned> counter{0};
  fs::path partial = file;
  partial += ".lvpart" + std::to_string(::getpid()) + "_" + std::to_string(counter++);
  bool written;
  {
    ZipWriter zip(partial);
    written = zip.isOpen() && zip.add(kManifestEntry, manifestText);
    // Adding stops at the first entry that fails.
    for (auto it = payload.begin(); written && it != payload.end(); ++it) {
      written = zip.add(kPayloadPrefix + it->first, it->second);
    }
    // The archive is closed whenever it opened, even after a failed add, and the result stays
    // false if any add failed.
    written = zip.isOpen() && zip.close() && written;
  }
  std::error_code ec;
  // The target is replaced only by a complete archive. On any failure the partial file is removed
  // and the target is left as it was.
  if (written) fs::rename(partial, file, ec);
  if (!written || ec) {
    fs::remove(partial, ec);
    error = file.string() + ": cannot be written";
    return false;
  }
  return true;
}

bool buildPackage(PackageKind kind, const fs::path& manifestFile, const fs::path& out, std::string& error) {
  std::string text;
  if (!readHostFile(manifestFile, text)) {
    error = manifestFile.string() + ": cannot be read";
    return false;
  }
  auto manifest = PackageManifest::parse(text, error);
  if (!manifest) {
    error = manifestFile.string() + ": " + error;
    return false;
  }
  if (manifest->kind != kind) {
    error = manifestFile.string() + ": [Package] Kind=" + packageKindName(manifest->kind) + ", not " +
            packageKindName(kind);
    return false;
  }
  // Payload sources resolve relative to the manifest file's own folder.
  const fs::path folder = manifestFile.parent_path() / manifest->payloadFolder;
  std::map<std::string, std::string> payload;
  for (const auto& f : manifest->files) {
    // A source named by several [File N] sections is read once.
    if (payload.contains(f.source)) continue;
    if (!readHostFile(folder / f.source, payload[f.source])) {
      error = (folder / f.source).string() + ": cannot be read (the payload of a [File N] Source)";
      return false;
    }
  }
  // writePackage parses the text again and checks that every source is present before anything is
  // written.
  return writePackage(out, text, payload, error);
}

}  // namespace lv::platform
