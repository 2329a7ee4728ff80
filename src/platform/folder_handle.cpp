/*
 * Implements FolderHandle on open directory descriptors: open and openChild reach each level with
 * O_DIRECTORY and O_NOFOLLOW, so a link or a non-folder fails instead of being passed through, and
 * every later name is looked up relative to the held descriptor. Failures go through failWithErrno
 * or setLastError, so callers read a Windows code from lastError. copyNewFile writes into an
 * unnamed file, or a uniquely named temporary where O_TMPFILE is unsupported, and gives it its
 * name only after copyAll has moved every byte.
 */
#include "platform/folder_handle.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>

#include "platform/last_error.h"
#include "platform/win_types.h"

namespace lv::platform {

namespace {

// A file with none of these bits counts as read-only, which deleteFile enforces itself.
constexpr mode_t kWriteBits = S_IWUSR | S_IWGRP | S_IWOTH;
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// Lets a constructor take a failed open in one expression: it records err and yields the invalid
// descriptor -1.
int failedFd(int err) {
  failWithErrno(err);
  return -1;
}

// Copies `in` to `out` from where each stands to the end; the kernel moves
// the bytes where the file systems let it.
bool copyAll(int in, int out) {
  // Tries copy_file_range first and falls back to sendfile only before any byte has moved, so a
  // switch never repeats bytes already written; each call asks for up to 1 GiB (1 << 30) from the
  // current offsets.
  bool inKernel = true;
  bool moved = false;
  while (true) {
    const ssize_t n = inKernel ? ::copy_file_range(in, nullptr, out, nullptr, 1 << 30, 0)
                               : ::sendfile(out, in, nullptr, 1 << 30);
    // EINTR retries the same call; EXDEV, EINVAL, ENOSYS or EOPNOTSUPP on the first call mean the
    // kernel copy is unsupported here.
    if (n > 0) {
      moved = true;
    } else if (n == 0) {
      return true;
    } else if (errno == EINTR) {
    } else if (inKernel && !moved && (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP)) {
      inKernel = false;
    } else {
      return false;
    }
  }
}

// Names a finished unnamed file in `folder`; false with EEXIST when the name is taken.
bool linkUnnamed(int file, int folder, const std::string& name) {
  // linkat fails with EEXIST when the name exists, so an existing file is never replaced.
  if (::linkat(file, "", folder, name.c_str(), AT_EMPTY_PATH) == 0) return true;
  if (errno != EPERM && errno != ENOENT) return false;
  // Without the right to link by descriptor, through its /proc name.
  const std::string proc = "/proc/self/fd/" + std::to_string(file);
  // AT_SYMLINK_FOLLOW makes the /proc entry resolve to the open file itself instead of linking the
  // entry.
  return ::linkat(AT_FDCWD, proc.c_str(), folder, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

}  // namespace

FolderHandle& FolderHandle::operator=(FolderHandle&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

FolderHandle::~FolderHandle() {
  if (fd_ >= 0) ::close(fd_);
}

FolderHandle FolderHandle::open(const Files& files, std::string_view path) {
  if (path.empty()) {
    setLastError(win::ERROR_PATH_NOT_FOUND);
    return {};
  }
  const int fd = ::open(files.hostPath(path).c_str(), kFolderFlags);
  // ELOOP means the last part was a link, so it is reported as ENOTDIR, as for any non-folder.
  return FolderHandle(fd >= 0 ? fd : failedFd(errno == ELOOP ? ENOTDIR : errno));
}

FolderHandle FolderHandle::openOrCreate(Files& files, std::string_view path) {
  FolderHandle folder = open(files, path);
  if (!folder.valid() && !path.empty() && files.createDirectory(path)) folder = open(files, path);
  return folder;
}

std::vector<FolderHandle::Entry> FolderHandle::entries() const {
  std::vector<Entry> out;
  // Reopening "." gives fdopendir its own descriptor, so closedir leaves fd_ open and each call
  // lists from the start.
  const int listing = ::openat(fd_, ".", kFolderFlags);
  DIR* d = listing >= 0 ? ::fdopendir(listing) : nullptr;
  if (!d) {
    if (listing >= 0) ::close(listing);
    failWithErrno(errno);
    return out;
  }
  while (const dirent* e = ::readdir(d)) {
    const std::string_view name = e->d_name;
    if (name == "." || name == "..") continue;
    unsigned char type = e->d_type;
    // When d_type is DT_UNKNOWN, fstatat without following decides; an entry gone meanwhile is
    // skipped, and any other type becomes Kind::Other.
    if (type == DT_UNKNOWN) {
      struct stat st;
      if (::fstatat(fd_, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
      type = S_ISDIR(st.st_mode) ? DT_DIR : S_ISREG(st.st_mode) ? DT_REG : S_ISLNK(st.st_mode) ? DT_LNK : DT_FIFO;
    }
    const Kind kind = type == DT_DIR ? Kind::Folder : type == DT_REG ? Kind::File : type == DT_LNK ? Kind::Link
                                                                                                  : Kind::Other;
    out.push_back({std::string(name), kind});
  }
  ::closedir(d);
  return out;
}

FolderHandle FolderHandle::openChild(std::string_view name) const {
  const std::string n(name);
  const int fd = ::openat(fd_, n.c_str(), kFolderFlags);
  return FolderHandle(fd >= 0 ? fd : failedFd(errno == ELOOP ? ENOTDIR : errno));
}

FolderHandle FolderHandle::openOrCreateChild(std::string_view name) const {
  FolderHandle child = openChild(name);
  if (child.valid()) return child;
  const std::string n(name);
  // EEXIST is accepted because another process may have made the folder in between; the reopen
  // still refuses a link.
  if (::mkdirat(fd_, n.c_str(), 0755) != 0 && errno != EEXIST) return FolderHandle(failedFd(errno));
  return openChild(name);
}

bool FolderHandle::copyNewFile(const FolderHandle& source, std::string_view name, std::string_view targetName) const {
  const std::string from(name);
  const std::string to(targetName);
  // Never blocks on a pipe, never reads through a link.
  const int in = ::openat(source.fd_, from.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (in < 0) return failWithErrno(errno == ELOOP ? EACCES : errno);
  struct stat st;
  // O_NONBLOCK kept opening a FIFO from waiting; anything not regular is refused here.
  if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(in);
    setLastError(win::ERROR_ACCESS_DENIED);
    return false;
  }
  // An unnamed file named once it is whole: a copy cut short leaves nothing
  // behind, and linking refuses a name that exists.
  std::string temporary;
  int out = ::openat(fd_, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0644);
  if (out < 0) {
    static std::atomic<unsigned> counter{0};
    // The pid and counter, with O_EXCL below, keep concurrent copies from sharing a temporary.
    temporary = to + ".lvcopy" + std::to_string(::getpid()) + "_" + std::to_string(counter++);
    out = ::openat(fd_, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  }
  if (out < 0) {
    const int err = errno;
    ::close(in);
    return failWithErrno(err);
  }
  bool ok = copyAll(in, out);
  // errno is saved before close can change it.
  int err = errno;
  ::close(in);
  if (ok) {
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    ::futimens(out, times);
    ::fchmod(out, st.st_mode & 07777);
    if (temporary.empty()) {
      ok = linkUnnamed(out, fd_, to);
    } else {
      // RENAME_NOREPLACE refuses an existing name; where the file system rejects the flag with
      // EINVAL, a hard link keeps the same refusal.
      ok = ::renameat2(fd_, temporary.c_str(), fd_, to.c_str(), RENAME_NOREPLACE) == 0;
      if (!ok && errno == EINVAL) ok = ::linkat(fd_, temporary.c_str(), fd_, to.c_str(), 0) == 0;
    }
    err = errno;
  }
  ::close(out);
  // Removes the partial file after a failure, or the extra name after a successful link.
  if (!temporary.empty()) ::unlinkat(fd_, temporary.c_str(), 0);
  if (ok) return true;
  if (err == EEXIST) {
    setLastError(win::ERROR_FILE_EXISTS);
    return false;
  }
  return failWithErrno(err);
}

bool FolderHandle::deleteFile(std::string_view name) const {
  const std::string n(name);
  struct stat st;
  if (::fstatat(fd_, n.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return failWithErrno(errno);
  // A link is deleted itself whatever its mode bits; folders and files without write bits are
  // refused.
  if (S_ISDIR(st.st_mode) || (!S_ISLNK(st.st_mode) && (st.st_mode & kWriteBits) == 0)) {
    setLastError(win::ERROR_ACCESS_DENIED);
    return false;
  }
  return ::unlinkat(fd_, n.c_str(), 0) == 0 || failWithErrno(errno);
}

}  // namespace lv::platform
