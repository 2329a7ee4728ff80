#pragma once
// Disks that fill up, for the tests of what a write does when it cannot:
// a small file system mounted for one test (when the test may mount one),
// a limit on the size of the files a process writes, and a snapshot of a
// folder tree to show that a failure left nothing new behind.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

namespace lv::test {

// A tmpfs of `bytes` mounted over `folder` until the object goes. Mounting
// needs root (CAP_SYS_ADMIN); when it fails, mounted() is false and the test
// takes the free-space variable of the platform instead.
class SmallFileSystem {
 public:
  SmallFileSystem(const std::filesystem::path& folder, std::uint64_t bytes);
  ~SmallFileSystem();
  SmallFileSystem(const SmallFileSystem&) = delete;
  SmallFileSystem& operator=(const SmallFileSystem&) = delete;
  bool mounted() const { return mounted_; }

 private:
  std::filesystem::path folder_;
  bool mounted_ = false;
};

// `folder` seen read-only at `view` (a read-only bind mount) until the
// object goes: a disk or folder root cannot write to. Needs CAP_SYS_ADMIN
// like SmallFileSystem; mounted() says whether it worked.
class ReadOnlyView {
 public:
  ReadOnlyView(const std::filesystem::path& folder, const std::filesystem::path& view);
  ~ReadOnlyView();
  ReadOnlyView(const ReadOnlyView&) = delete;
  ReadOnlyView& operator=(const ReadOnlyView&) = delete;
  bool mounted() const { return mounted_; }

 private:
  std::filesystem::path view_;
  bool mounted_ = false;
};

// Writes of this process past `bytes` into any file fail (EFBIG) instead of
// raising SIGXFSZ, until the object goes: a disk that is full for large files.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(std::uint64_t bytes);
  ~FileSizeLimit();
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  std::uint64_t previousCurrent_ = 0;
  std::uint64_t previousMaximum_ = 0;
  void* previousHandler_ = nullptr;
};

// Every path below `root` (links not followed) with the content of each
// file, and "<folder>" for a folder.
std::map<std::string, std::string> treeSnapshot(const std::filesystem::path& root);

}  // namespace lv::test
