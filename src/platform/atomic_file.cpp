/*
 * Disk-durable writes built on POSIX calls: writeFileAtomically writes a unique temporary file
 * beside the target, fsyncs it, renames it over the target and then syncs the folder so the rename
 * lasts too. appendLine issues a single O_APPEND write. Failures go out through failWithErrno,
 * while the two sync helpers ignore their own errors.
 */
#include "platform/atomic_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string>

#include "platform/last_error.h"

namespace lv::platform {

void syncFolder(const std::filesystem::path& folder) {
  // An empty folder, as parent_path() of a bare file name gives, means the current folder.
  int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

void syncFileSystem(const std::filesystem::path& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd >= 0) {
    ::syncfs(fd);
    ::close(fd);
  }
}

bool appendLine(const std::filesystem::path& file, std::string_view line) {
  int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return failWithErrno(errno);
  ssize_t n = ::write(fd, line.data(), line.size());
  // errno is saved before close(), which may overwrite it.
  int err = errno;
  ::close(fd);
  // A short write sets no errno, so it is reported as ENOSPC.
  if (n != static_cast<ssize_t>(line.size())) return failWithErrno(n < 0 ? err : ENOSPC);
  return true;
}

bool writeFileAtomically(const std::filesystem::path& file, std::string_view content) {
  static std::atomic<unsigned> counter{0};
  std::filesystem::path tmp = file;
  // For example /a/b.ini written by pid 42 on the process's third call goes first to
  // /a/b.ini.lvtmp42_2, keeping concurrent writers apart.
  tmp += ".lvtmp" + std::to_string(::getpid()) + "_" + std::to_string(counter++);
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return failWithErrno(errno);
  const char* p = content.data();
  size_t left = content.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      int err = errno;
      ::close(fd);
      ::unlink(tmp.c_str());
      return failWithErrno(err);
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  if (::fsync(fd) != 0 || ::close(fd) != 0) {
    int err = errno;
    ::unlink(tmp.c_str());
    return failWithErrno(err);
  }
  if (::rename(tmp.c_str(), file.c_str()) != 0) {
    int err = errno;
    ::unlink(tmp.c_str());
    return failWithErrno(err);
  }
  syncFolder(file.parent_path());
  return true;
}

}  // namespace lv::platform
