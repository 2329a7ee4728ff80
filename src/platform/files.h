#pragma once
// Windows-semantics file operations on a machine. Paths are Windows or host
// paths (see Machine::hostPath). Failures return false (or an invalid value)
// and set lastError() to the Windows code.
//
// The read-only attribute is a file without write bits, and this class
// enforces it itself: tests and CI run as root, whom permission bits do not
// stop, yet Windows refuses to delete or overwrite a read-only file.
#include <atomic>
#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/machine.h"

namespace lv::platform {

struct FindData {
  std::string name;
  std::uint32_t attributes = 0;
  std::uint64_t size = 0;
  std::int64_t lastWriteTime = 0;  // nanoseconds since 1970-01-01 UTC
};

// An open file from createFile; closes itself.
class FileHandle {
 public:
  FileHandle() = default;
  explicit FileHandle(int fd) : fd_(fd) {}
  FileHandle(FileHandle&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  FileHandle& operator=(FileHandle&& other) noexcept;
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  ~FileHandle() { close(); }

  bool valid() const { return fd_ >= 0; }
  // Writes all of `data`; false (with lastError) on a short or failed write.
  bool write(const void* data, std::size_t size);
  // Reads up to `size` bytes; -1 on failure.
  long long read(void* data, std::size_t size);
  bool flush();  // FlushFileBuffers
  // The size of the open file; -1 on failure.
  long long size() const;
  // Cuts (or extends) the file to `size` bytes and goes on writing there.
  bool truncate(long long size);
  bool seek(long long offset);
  // Starts writing a range to disk without waiting, so that a later flush
  // or write-through move has little left to do.
  void startWriteBack(long long offset, long long length);
  bool close();
  int fd() const { return fd_; }

 private:
  int fd_ = -1;
};

class Files {
 public:
  explicit Files(const Machine& machine) : machine_(machine) {}

  std::filesystem::path hostPath(std::string_view path) const { return machine_.hostPath(path); }

  std::uint32_t getAttributes(std::string_view path) const;
  bool setAttributes(std::string_view path, std::uint32_t attributes);

  bool deleteFile(std::string_view path);
  bool createDirectory(std::string_view path);  // one level, like CreateDirectoryA
  bool createDirectories(std::string_view path);  // every missing level
  bool removeDirectory(std::string_view path);  // empty folders only
  bool moveFile(std::string_view from, std::string_view to, std::uint32_t flags);
  // CopyFileA: contents, the read-only attribute and the last-write time.
  bool copyFile(std::string_view from, std::string_view to, bool failIfExists);

  // FindFirstFileA/FindNextFileA over a pattern "folder\\*.*", "folder\\*.ini"
  // or an exact path; wildcards * and ? ignore case. "." and ".." are listed
  // for a folder pattern, as Windows lists them. Empty with lastError set when
  // nothing matches.
  std::vector<FindData> find(std::string_view pattern) const;

  // CreateFileA with GENERIC_READ/GENERIC_WRITE and a disposition.
  FileHandle createFile(std::string_view path, std::uint32_t access, std::uint32_t disposition);
  // A file for reading and writing that no other process writes while the
  // handle is open: another writer of the same path (another installer
  // downloading the same file) is waited for, and a file it moved away in the
  // meantime is left alone. What an earlier writer left in it is kept: the
  // caller decides whether to go on with it. Invalid when `abort` is set
  // while waiting or the file cannot be made.
  FileHandle claimFile(std::string_view path, const std::atomic<bool>& abort);

  bool readFile(std::string_view path, std::string& content) const;
  bool writeFile(std::string_view path, std::string_view content);
  // GetFileSize/GetFileTime on a closed file: -1 when missing.
  long long fileSize(std::string_view path) const;
  bool setLastWriteTime(std::string_view path, std::int64_t nanosecondsSinceEpoch);

  // The read-only test on an already mapped host path.
  static bool isReadOnlyHost(const std::filesystem::path& host);

 private:
  const Machine& machine_;
};

// '*' and '?' matching ignoring case; "*.*" also matches names without a dot.
bool wildcardMatch(std::string_view pattern, std::string_view name);

// A path as a user should read it: a host path ("/srv/app\\_Cache" as the
// program joins it) with '/' throughout, a Windows path with '\\'.
std::string userVisiblePath(std::string_view path);

// A file or folder of exactly that path exists (FindFirstFileA succeeds).
bool fileExists(const Files& files, std::string_view path);

// Sets the attributes to FILE_ATTRIBUTE_ARCHIVE alone, so that a read-only
// file goes too, and deletes the file.
bool deleteClearingAttributes(Files& files, std::string_view path);

// Deletes `folder` with everything below it, but only when the path is longer
// than six characters and contains `guard` (case-sensitive). Links inside are
// removed, never followed.
bool deleteFolderTree(Files& files, std::string_view folder, std::string_view guard);

}  // namespace lv::platform
