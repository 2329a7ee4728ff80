#include "engine/unzipper.h"

#include <minizip/unzip.h>

#include <algorithm>
#include <chrono>
#include <cstring>

#include "platform/file_time.h"
#include "platform/last_error.h"
#include "platform/log.h"
#include "platform/shell.h"
#include "platform/staging_folder.h"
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

// A size as a message shows it.
std::string megabytes(std::uint64_t bytes) {
  return format("%.1f MB", static_cast<double>(bytes) / (1024.0 * 1024.0));
}

// Names from an archive go into a message as printable text only: a
// terminal must not take part of one for a command.
std::string printable(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  }
  return out;
}

// A write that failed, just now: a full disk says so.
std::string notWritten(const std::string& shown) {
  return format(platform::lastError() == win::ERROR_DISK_FULL ? kFileNotWrittenDiskFull : kFileNotWritten, shown);
}

}  // namespace

CUnzipper::CUnzipper(platform::Files& files) : files_(files), buffer_(kCopyBuffer) {}

CUnzipper::~CUnzipper() { closeArchive(); }

bool CUnzipper::extractArchive(platform::Files& files, std::string_view archive, std::string_view folder,
                               std::string* reason) {
  CUnzipper unzipper(files);
  if (reason) reason->clear();
  const auto startedAt = std::chrono::steady_clock::now();
  const std::string logged = platform::logQuoted(archive) + " into " + platform::logQuoted(folder);
  if (!unzipper.openArchive(archive)) {
    platform::logEvent("unpack", logged + ": no archive");
    return false;
  }
  const bool ok = unzipper.extractAllTo(folder);
  unzipper.closeArchive();
  if (!ok && reason) *reason = unzipper.failureReason();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - startedAt).count();
  platform::logEvent("unpack", logged + format(", %.2f s: ", seconds) +
                                   (ok ? std::string("completed") : "failed " + unzipper.failureReason()));
  return ok;
}

bool CUnzipper::verifyArchive(platform::Files& files, std::string_view archive) {
  CUnzipper unzipper(files);
  if (!unzipper.openArchive(archive) || !unzipper.checkEntries({}) || !unzipper.moveToFirstEntry()) return false;
  while (true) {
    ZipEntryInfo info;
    if (!unzipper.readEntryInfo(info)) return false;
    if (!info.isFolder && !info.name.ends_with('\\')) {
      if (unzOpenCurrentFile(handle(unzipper.archive_)) != UNZ_OK) return false;
      const bool whole = unzipper.copyCurrentEntry(nullptr, info, info.name);
      if (unzCloseCurrentFile(handle(unzipper.archive_)) != UNZ_OK || !whole) return false;
    }
    const int next = unzGoToNextFile(handle(unzipper.archive_));
    if (next == UNZ_END_OF_LIST_OF_FILE) return true;
    if (next != UNZ_OK) return false;
  }
}

bool CUnzipper::openArchive(std::string_view path) {
  closeArchive();
  if (path.empty()) return false;
  // The machine's mapping also makes a relative path absolute.
  const std::string host = files_.hostPath(path).string();
  archive_ = unzOpen64(host.c_str());
  if (archive_) archivePath_ = platform::userVisiblePath(path);
  return archive_ != nullptr;
}

void CUnzipper::closeArchive() {
  if (!archive_) return;
  unzCloseCurrentFile(handle(archive_));
  unzClose(handle(archive_));
  archive_ = nullptr;
}

bool CUnzipper::extractAllTo(std::string_view folder) {
  failure_.clear();
  if (!archive_ || folder.empty()) return false;
  madeFolders_.clear();
  if (!ensureFolder(folder)) {
    removeMadeFolders();
    return false;
  }
  // Only the destination's own folders are undone; those of the entries
  // live in the staging folder.
  std::vector<std::string> destinationFolders = std::move(madeFolders_);
  madeFolders_.clear();
  const bool ok = stageAndMove(folder);
  madeFolders_ = std::move(destinationFolders);
  if (!ok) removeMadeFolders();
  madeFolders_.clear();
  return ok;
}

void CUnzipper::removeMadeFolders() {
  // Last made first; a folder that something else filled meanwhile stays.
  for (auto it = madeFolders_.rbegin(); it != madeFolders_.rend(); ++it) files_.removeDirectory(*it);
  madeFolders_.clear();
}

bool CUnzipper::acceptEntry(const ZipEntryInfo& info, std::string_view shownFolder) {
  if (info.nameTooLong || info.isLink) {
    failure_ = format(kArchiveEntryUnusable, archivePath_, printable(info.name));
    return false;
  }
  if (!isSafeEntryName(info.name)) {
    failure_ = format(kArchiveEntryRefused, archivePath_, printable(info.name), platform::userVisiblePath(shownFolder));
    return false;
  }
  return true;
}

bool CUnzipper::checkEntries(std::string_view folder) {
  std::uint64_t declared = 0;
  std::uint64_t compressed = 0;
  if (!moveToFirstEntry()) return false;
  while (true) {
    ZipEntryInfo info;
    if (!readEntryInfo(info)) return false;
    if (!acceptEntry(info, folder)) return false;
    declared += info.uncompressedSize;
    compressed += info.compressedSize;
    // The end of the list is the end; a damaged directory is a failure.
    const int next = unzGoToNextFile(handle(archive_));
    if (next == UNZ_END_OF_LIST_OF_FILE) break;
    if (next != UNZ_OK) return false;
  }
  if (declared > kRatioFloor && declared / kMaxRatio > compressed) {
    failure_ = format(kArchiveRatioRefused, archivePath_, megabytes(compressed), megabytes(declared));
    return false;
  }
  if (folder.empty()) return true;
  // The staging folder is on the destination's disk, and replaced files give
  // their space back only once the new ones are in place.
  const auto space = platform::getDiskFreeSpaceEx(files_, folder);
  if (space && declared > space->freeBytesAvailable) {
    failure_ = format(kArchiveNeedsMoreSpace, archivePath_, megabytes(declared), megabytes(space->freeBytesAvailable),
                      platform::userVisiblePath(folder));
    return false;
  }
  return true;
}

bool CUnzipper::stageAndMove(std::string_view folder) {
  unz_global_info64 global;
  if (unzGetGlobalInfo64(handle(archive_), &global) != UNZ_OK || global.number_entry == 0) return false;
  if (!checkEntries(folder)) return false;
  platform::StagingFolder staging(files_, folder);
  if (!staging.valid()) {
    failure_ = format(kFolderNotWritten, platform::userVisiblePath(folder));
    return false;
  }
  if (!moveToFirstEntry()) return false;
  while (true) {
    if (!extractEntry(staging.path(), folder)) return false;
    const int next = unzGoToNextFile(handle(archive_));
    if (next == UNZ_END_OF_LIST_OF_FILE) break;
    if (next != UNZ_OK) return false;
  }
  std::string blocked;
  if (!staging.commit(blocked)) {
    failure_ = format(kFileNotReplaced, platform::userVisiblePath(blocked));
    return false;
  }
  return true;
}

bool CUnzipper::extractCurrentEntry(std::string_view folder) {
  failure_.clear();
  return extractEntry(folder, folder);
}

bool CUnzipper::extractEntry(std::string_view folder, std::string_view shownFolder) {
  if (!archive_ || !ensureFolder(folder)) return false;
  ZipEntryInfo info;
  // Without its information the entry's path would name the folder itself,
  // which cannot be written as a file.
  if (!readEntryInfo(info)) return false;
  if (!acceptEntry(info, shownFolder)) return false;

  std::string name = info.name;
  // A name ending in a separator is a folder even without the attribute
  // (Java's jar tool writes its folders so).
  if (info.isFolder || (!name.empty() && name.back() == '\\')) {
    if (!name.empty() && name.back() == '\\') name.pop_back();
    if (ensureFolder(joinPath(folder, name))) return true;
    failure_ = format(kFolderNotWritten, printable(platform::userVisiblePath(joinPath(shownFolder, name))));
    return false;
  }

  const std::string path = joinPath(folder, name);
  const std::string shown = printable(platform::userVisiblePath(joinPath(shownFolder, name)));
  if (!ensureParentFolder(path)) {
    failure_ = format(kFileNotWritten, shown);
    return false;
  }
  platform::FileHandle file = files_.createFile(path, win::GENERIC_WRITE, win::CREATE_ALWAYS);
  if (!file.valid()) {
    failure_ = notWritten(shown);
    return false;
  }
  if (unzOpenCurrentFile(handle(archive_)) != UNZ_OK) {
    failure_ = format(kArchiveEntryDamaged, shown, archivePath_);
    return false;
  }
  bool copied = copyCurrentEntry(&file, info, shown);
  if (!file.close() && copied) {
    failure_ = notWritten(shown);
    copied = false;
  }
  // Closing the entry checks its CRC once all of it was read: damaged data
  // is a failed entry, not a written one.
  if (unzCloseCurrentFile(handle(archive_)) != UNZ_OK && copied) {
    failure_ = format(kArchiveEntryDamaged, shown, archivePath_);
    copied = false;
  }
  if (copied) applyEntryTime(path, info.modificationTime);
  return copied;
}

bool CUnzipper::copyCurrentEntry(platform::FileHandle* file, const ZipEntryInfo& info, const std::string& shown) {
  std::uint64_t written = 0;
  while (true) {
    const int n = unzReadCurrentFile(handle(archive_), buffer_.data(), static_cast<unsigned>(buffer_.size()));
    if (n == 0) break;
    if (n < 0) {
      failure_ = format(kArchiveEntryDamaged, shown, archivePath_);
      return false;
    }
    // The free-space check trusted the declared size; an entry may not
    // write past it.
    written += static_cast<std::uint64_t>(n);
    if (written > info.uncompressedSize) {
      failure_ = format(kArchiveEntryOversized, shown, archivePath_);
      return false;
    }
    if (file && !file->write(buffer_.data(), static_cast<std::size_t>(n))) {
      failure_ = notWritten(shown);
      return false;
    }
  }
  // The check sum is only tested once the declared size was read: data that
  // ends early is damaged too.
  if (written != info.uncompressedSize) {
    failure_ = format(kArchiveEntryDamaged, shown, archivePath_);
    return false;
  }
  return true;
}

bool CUnzipper::readEntryInfo(ZipEntryInfo& info) {
  info = {};
  if (!archive_) return false;
  unz_file_info64 entry;
  char name[win::MAX_PATH];
  if (unzGetCurrentFileInfo64(handle(archive_), &entry, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK) {
    return false;
  }
  info.nameTooLong = entry.size_filename >= sizeof name;
  // The name ends at a NUL, as every file function would read it.
  info.name.assign(name, strnlen(name, std::min<std::size_t>(entry.size_filename, sizeof name - 1)));
  std::replace(info.name.begin(), info.name.end(), '/', '\\');
  info.modificationTime = static_cast<std::uint32_t>(entry.dosDate);
  info.compressedSize = entry.compressed_size;
  info.uncompressedSize = entry.uncompressed_size;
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
  if (!files_.createDirectory(folder)) return false;
  madeFolders_.emplace_back(folder);
  return true;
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
