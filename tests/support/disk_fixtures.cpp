/*
 * Sets up and tears down the test disks: a tmpfs mount, a read-only bind mount, a per-process file
 * size limit, and a snapshot of a folder tree. Each guard's constructor records what it changed,
 * in mounted_ or the saved limits and handler, and its destructor undoes only that.
 */
#include "support/disk_fixtures.h"

#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>

#include "support/test_support.h"

namespace fs = std::filesystem;

namespace lv::test {

SmallFileSystem::SmallFileSystem(const fs::path& folder, std::uint64_t bytes) : folder_(folder) {
  fs::create_directories(folder);
  // For example, 4096 bytes gives "size=4096,mode=0755".
  const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
  mounted_ = ::mount("tmpfs", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0;
}

SmallFileSystem::~SmallFileSystem() {
  // MNT_DETACH unmounts lazily, so this succeeds even while files below are still open.
  if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
}

ReadOnlyView::ReadOnlyView(const fs::path& folder, const fs::path& view) : view_(view) {
  fs::create_directories(view);
  if (::mount(folder.c_str(), view.c_str(), nullptr, MS_BIND, nullptr) != 0) return;
  mounted_ = true;
  // A bind mount takes its own flags only when remounted.
  if (::mount(nullptr, view.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
    ::umount2(view.c_str(), MNT_DETACH);
    mounted_ = false;
  }
}

ReadOnlyView::~ReadOnlyView() {
  if (mounted_) ::umount2(view_.c_str(), MNT_DETACH);
}

FileSizeLimit::FileSizeLimit(std::uint64_t bytes) {
  struct rlimit limit;
  ::getrlimit(RLIMIT_FSIZE, &limit);
  previousCurrent_ = limit.rlim_cur;
  previousMaximum_ = limit.rlim_max;
  // Ignoring SIGXFSZ makes an oversized write fail with EFBIG instead of ending the process.
  previousHandler_ = reinterpret_cast<void*>(::signal(SIGXFSZ, SIG_IGN));
  // Only the soft limit changes, so the destructor can raise it again up to the unchanged maximum.
  limit.rlim_cur = bytes;
  ::setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit() {
  struct rlimit limit{previousCurrent_, previousMaximum_};
  ::setrlimit(RLIMIT_FSIZE, &limit);
  ::signal(SIGXFSZ, reinterpret_cast<sighandler_t>(previousHandler_));
}

std::map<std::string, std::string> treeSnapshot(const fs::path& root) {
  std::map<std::string, std::string> out;
  std::error_code ec;
  // An error stops the walk, so an unreadable root yields an empty map.
  for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    const std::string name = it->path().lexically_relative(root).string();
    // Links are tested first because is_directory follows them.
    if (it->is_symlink()) {
      out[name] = "<link>";
    } else if (it->is_directory()) {
      out[name] = "<folder>";
    } else {
      out[name] = readFile(it->path());
    }
  }
  return out;
}

}  // namespace lv::test
