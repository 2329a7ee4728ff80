#pragma once
// An open folder of the machine, for walking and copying a tree: names are
// looked up inside the open folder instead of mapping a whole path for
// every file, and links are never passed through.
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"

namespace lv::platform {

class FolderHandle {
 public:
  enum class Kind { File, Folder, Link, Other };
  struct Entry {
    std::string name;
    Kind kind;
  };

  FolderHandle() = default;
  FolderHandle(FolderHandle&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  FolderHandle& operator=(FolderHandle&& other) noexcept;
  FolderHandle(const FolderHandle&) = delete;
  FolderHandle& operator=(const FolderHandle&) = delete;
  ~FolderHandle();

  // The folder of that path; invalid (lastError set) when it is missing, is
  // no folder, or is a link.
  static FolderHandle open(const Files& files, std::string_view path);
  // The same, creating the last level first when it is missing.
  static FolderHandle openOrCreate(Files& files, std::string_view path);

  bool valid() const { return fd_ >= 0; }
  // FindFirstFileA/FindNextFileA without "." and "..", in the file system's order.
  std::vector<Entry> entries() const;
  // A folder inside this one; never through a link.
  FolderHandle openChild(std::string_view name) const;
  // The same, creating it when missing.
  FolderHandle openOrCreateChild(std::string_view name) const;
  // CopyFileA with failIfExists from `source`'s file `name` to this folder's
  // `targetName`: contents, the read-only attribute and the last-write time.
  // The file appears whole or not at all, and an existing file of that name
  // is never replaced (ERROR_FILE_EXISTS). Only regular files are copied.
  bool copyNewFile(const FolderHandle& source, std::string_view name, std::string_view targetName) const;
  // DeleteFileA of a file in this folder; a read-only file is refused.
  bool deleteFile(std::string_view name) const;

 private:
  explicit FolderHandle(int fd) : fd_(fd) {}
  int fd_ = -1;
};

}  // namespace lv::platform
