#include "engine/unzipper.h"

#include <minizip/unzip.h>

#include <algorithm>
#include <cstring>

#include "platform/file_time.h"
#include "platform/text.h"
#include "platform/win_types.h"

namespace lv {

namespace {

constexpr std::uint32_t kDosDirectoryAttribute = 0x10;
// Hosts in "version made by" whose external attributes carry Unix modes.
constexpr unsigned kHostUnix = 3;
constexpr unsigned kHostMacOsX = 19;
constexpr std::uint32_t kUnixTypeMask = 0170000;
constexpr std::uint32_t kUnixSymbolicLink = 0120000;

unzFile handle(void* archive) { return static_cast<unzFile>(archive); }

bool isSeparator(char c) { return c == '\\' || c == '/'; }

// _makepath of a folder and a name: a '\' between them unless the folder
// already ends with a separator.
std::string joinPath(std::string_view folder, std::string_view name) {
  std::string path(folder);
  if (!path.empty() && !isSeparator(path.back())) path += '\\';
  path += name;
  return path;
}

// Where a path is cut to find its parent. Windows paths use '\'; a host
// path given to the machine ("/tmp/app") uses '/', so both count here.
std::string_view::size_type lastSeparator(std::string_view path) { return path.find_last_of("\\/"); }

}  // namespace

CUnzipper::CUnzipper(platform::Files& files) : files_(files), buffer_(kCopyBuffer) {}

CUnzipper::~CUnzipper() { closeArchive(); }

bool CUnzipper::extractArchive(platform::Files& files, std::string_view archive, std::string_view folder) {
  CUnzipper unzipper(files);
  if (!unzipper.openArchive(archive)) return false;
  const bool ok = unzipper.extractAllTo(folder);
  unzipper.closeArchive();
  return ok;
}

bool CUnzipper::openArchive(std::string_view path) {
  closeArchive();
  if (path.empty()) return false;
  // The machine's mapping also makes a relative path absolute.
  const std::string host = files_.hostPath(path).string();
  archive_ = unzOpen64(host.c_str());
  return archive_ != nullptr;
}

void CUnzipper::closeArchive() {
  if (!archive_) return;
  unzCloseCurrentFile(handle(archive_));
  unzClose(handle(archive_));
  archive_ = nullptr;
}

bool CUnzipper::extractAllTo(std::string_view folder) {
  if (!archive_ || folder.empty()) return false;
  if (!ensureFolder(folder)) return false;
  unz_global_info global;
  if (unzGetGlobalInfo(handle(archive_), &global) != UNZ_OK || global.number_entry == 0) return false;
  if (!moveToFirstEntry()) return false;
  while (true) {
    if (!extractCurrentEntry(folder)) return false;
    // The end of the list is success; a damaged directory after the current
    // entry is not.
    const int next = unzGoToNextFile(handle(archive_));
    if (next == UNZ_END_OF_LIST_OF_FILE) return true;
    if (next != UNZ_OK) return false;
  }
}

bool CUnzipper::extractCurrentEntry(std::string_view folder) {
  if (!archive_ || !ensureFolder(folder)) return false;
  ZipEntryInfo info;
  // Without its information the entry's path would name the folder itself,
  // which cannot be written as a file.
  if (!readEntryInfo(info)) return false;
  if (info.nameTooLong || info.isLink || !isSafeEntryName(info.name)) return false;

  std::string name = info.name;
  // A name ending in a separator is a folder even without the attribute
  // (Java's jar tool writes its folders so).
  if (info.isFolder || (!name.empty() && name.back() == '\\')) {
    if (!name.empty() && name.back() == '\\') name.pop_back();
    return ensureFolder(joinPath(folder, name));
  }

  const std::string path = joinPath(folder, name);
  if (!ensureParentFolder(path)) return false;
  platform::FileHandle file = files_.createFile(path, win::GENERIC_WRITE, win::CREATE_ALWAYS);
  if (!file.valid()) return false;
  if (unzOpenCurrentFile(handle(archive_)) != UNZ_OK) return false;
  bool copied = copyCurrentEntry(file);
  copied = file.close() && copied;
  // Closing the entry checks its CRC once all of it was read: damaged data
  // is a failed entry, not a written one.
  copied = unzCloseCurrentFile(handle(archive_)) == UNZ_OK && copied;
  if (copied) applyEntryTime(path, info.modificationTime);
  return copied;
}

bool CUnzipper::copyCurrentEntry(platform::FileHandle& file) {
  while (true) {
    const int n = unzReadCurrentFile(handle(archive_), buffer_.data(), static_cast<unsigned>(buffer_.size()));
    if (n == 0) return true;
    if (n < 0) return false;
    if (!file.write(buffer_.data(), static_cast<std::size_t>(n))) return false;
  }
}

bool CUnzipper::readEntryInfo(ZipEntryInfo& info) {
  info = {};
  if (!archive_) return false;
  unz_file_info entry;
  char name[win::MAX_PATH];
  if (unzGetCurrentFileInfo(handle(archive_), &entry, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK) {
    return false;
  }
  info.nameTooLong = entry.size_filename >= sizeof name;
  // The name ends at a NUL, as every file function would read it.
  info.name.assign(name, strnlen(name, std::min<std::size_t>(entry.size_filename, sizeof name - 1)));
  std::replace(info.name.begin(), info.name.end(), '/', '\\');
  info.modificationTime = static_cast<std::uint32_t>(entry.dosDate);
  info.isFolder = (entry.external_fa & kDosDirectoryAttribute) != 0;
  const unsigned host = static_cast<unsigned>(entry.version >> 8);
  info.isLink = (host == kHostUnix || host == kHostMacOsX) &&
                ((entry.external_fa >> 16) & kUnixTypeMask) == kUnixSymbolicLink;
  return true;
}

bool CUnzipper::moveToFirstEntry() { return archive_ && unzGoToFirstFile(handle(archive_)) == UNZ_OK; }

bool CUnzipper::moveToNextEntry() { return archive_ && unzGoToNextFile(handle(archive_)) == UNZ_OK; }

bool CUnzipper::ensureFolder(std::string_view folder) {
  if (folder.empty()) return false;
  const std::uint32_t attributes = files_.getAttributes(folder);
  if (attributes != win::INVALID_FILE_ATTRIBUTES) return (attributes & win::FILE_ATTRIBUTE_DIRECTORY) != 0;
  const auto cut = lastSeparator(folder);
  if (cut == std::string_view::npos) return true;
  // "/x" has the host's root as its parent.
  if (!ensureFolder(folder.substr(0, cut == 0 ? 1 : cut))) return false;
  return files_.createDirectory(folder);
}

bool CUnzipper::ensureParentFolder(std::string_view filePath) {
  const auto cut = lastSeparator(filePath);
  if (cut == std::string_view::npos) return false;
  return ensureFolder(filePath.substr(0, cut == 0 ? 1 : cut));
}

bool CUnzipper::applyEntryTime(std::string_view filePath, std::uint32_t dosDateTime) {
  // SetFileTime needs the file open for writing, which a read-only file refuses.
  const std::uint32_t attributes = files_.getAttributes(filePath);
  if (attributes == win::INVALID_FILE_ATTRIBUTES ||
      (attributes & (win::FILE_ATTRIBUTE_READONLY | win::FILE_ATTRIBUTE_DIRECTORY))) {
    return false;
  }
  std::int64_t when = 0;
  if (!platform::dosDateTimeToUtc(dosDateTime, when)) return false;
  return files_.setLastWriteTime(filePath, when);
}

bool CUnzipper::isSafeEntryName(std::string_view name) {
  if (name.empty()) return true;
  if (isSeparator(name.front())) return false;
  if (name.size() >= 2 && name[1] == ':') return false;
  std::string_view rest = name;
  while (!rest.empty()) {
    const auto cut = rest.find_first_of("\\/");
    if (rest.substr(0, cut) == "..") return false;
    if (cut == std::string_view::npos) break;
    rest.remove_prefix(cut + 1);
  }
  return true;
}

}  // namespace lv
