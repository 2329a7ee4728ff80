/*
 * Implements Windows-style file calls on a POSIX host: each path goes through hostPath, the work
 * is done with stat, open, rename and unlink, and failures become Windows error codes through
 * setLastError or failWithErrno. Attributes are derived from mode bits, with read-only meaning no
 * write bit for anyone and links reported as reparse points. FileHandle owns one descriptor, and
 * Files hands such handles out from createFile and claimFile. Copies go through a temporary name
 * and a rename, and the free helpers at the end are built on Files calls.
 */
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <chrono>
#include <exception>
#include <thread>

#include "platform/atomic_file.h"
#include "platform/last_error.h"
#include "platform/text.h"
#include "platform/win_types.h"

namespace fs = std::filesystem;

namespace lv::platform {

namespace {

// A file is read-only only when none of owner, group and other may write it.
constexpr mode_t kWriteBits = S_IWUSR | S_IWGRP | S_IWOTH;
// How often a writer waiting for another one's file looks again.
constexpr std::chrono::milliseconds kLockPoll{50};

bool statHost(const fs::path& p, struct stat& st) { return ::stat(p.c_str(), &st) == 0; }

// Attributes as Windows reports them for a link: its own reparse flag and the
// kind of what it points to (a dangling link reads as a file).
bool statEntry(const fs::path& p, struct stat& st, bool& isLink) {
  // lstat sees a link as itself; its mode is then replaced by the target's file type plus an owner
  // write bit, so a link never reads as read-only.
  if (::lstat(p.c_str(), &st) != 0) return false;
  isLink = S_ISLNK(st.st_mode);
  if (isLink) {
    struct stat target;
    if (::stat(p.c_str(), &target) == 0) {
      st.st_mode = (target.st_mode & S_IFMT) | S_IWUSR;
    } else {
      st.st_mode = S_IFREG | S_IWUSR;
    }
  }
  return true;
}

std::uint32_t attributesOf(const struct stat& st) {
  std::uint32_t a = 0;
  if (S_ISDIR(st.st_mode)) {
    a |= win::FILE_ATTRIBUTE_DIRECTORY;
  } else {
    a |= win::FILE_ATTRIBUTE_ARCHIVE;
  }
  // Example: mode 0444 gives ARCHIVE and READONLY, 0644 gives ARCHIVE alone, a 0755 folder gives
  // DIRECTORY.
  if ((st.st_mode & kWriteBits) == 0) a |= win::FILE_ATTRIBUTE_READONLY;
  return a;
}

std::int64_t mtimeOf(const struct stat& st) {
  return static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
}

// ENOENT on a path whose folder is missing is ERROR_PATH_NOT_FOUND on Windows.
bool failMissing(const fs::path& host) {
  struct stat st;
  // The parent's stat chooses the code: folder missing, or folder present but the entry absent.
  if (!statHost(host.parent_path(), st)) {
    setLastError(win::ERROR_PATH_NOT_FOUND);
  } else {
    setLastError(win::ERROR_FILE_NOT_FOUND);
  }
  return false;
}

bool fail(std::uint32_t code) {
  setLastError(code);
  return false;
}

bool copyContents(int in, int out) {
  while (true) {
    // With null offsets the kernel advances both file positions, so the read/write fallback below
    // goes on from wherever copy_file_range stopped; only the errors meaning not supported here
    // fall back, any other fails.
    ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, 1 << 30, 0);
    if (n == 0) return true;
    if (n > 0) continue;
    if (errno == EINTR) continue;
    if (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return false;
    break;
  }
  // Fallback for file systems without copy_file_range.
  std::vector<char> buf(1 << 20);
  while (true) {
    ssize_t n = ::read(in, buf.data(), buf.size());
    if (n == 0) return true;
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    const char* p = buf.data();
    while (n > 0) {
      // Short writes are resumed until the whole chunk that was read is out.
      ssize_t w = ::write(out, p, static_cast<size_t>(n));
      if (w < 0) {
        if (errno == EINTR) continue;
        return false;
      }
      p += w;
      n -= w;
    }
  }
}

}  // namespace

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
  if (this != &other) {
    // The own descriptor is closed first; the source is left at -1 so it no longer holds the moved
    // one.
    close();
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

bool FileHandle::write(const void* data, std::size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    ssize_t n = ::write(fd_, p, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return failWithErrno(errno);
    }
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// Returns the byte count, 0 at end of file, or -1 with lastError set; EINTR is retried.
long long FileHandle::read(void* data, std::size_t size) {
  while (true) {
    ssize_t n = ::read(fd_, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) failWithErrno(errno);
    return n;
  }
}

bool FileHandle::flush() { return ::fsync(fd_) == 0 || failWithErrno(errno); }

long long FileHandle::size() const {
  struct stat st;
  if (::fstat(fd_, &st) != 0) {
    failWithErrno(errno);
    return -1;
  }
  return st.st_size;
}

bool FileHandle::truncate(long long size) {
  if (::ftruncate(fd_, static_cast<off_t>(size)) != 0) return failWithErrno(errno);
  // After cutting, the position moves to the new end so the next write continues there.
  return seek(size);
}

bool FileHandle::seek(long long offset) {
  return ::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) >= 0 || failWithErrno(errno);
}

// Only starts writeback of the range without waiting, and its result is ignored; durability still
// needs flush().
void FileHandle::startWriteBack(long long offset, long long length) {
  ::sync_file_range(fd_, static_cast<off_t>(offset), static_cast<off_t>(length), SYNC_FILE_RANGE_WRITE);
}

bool FileHandle::close() {
  // A second close does nothing, since fd_ is -1 after the first even when close() failed.
  if (fd_ < 0) return true;
  int r = ::close(fd_);
  fd_ = -1;
  return r == 0 || failWithErrno(errno);
}

bool Files::isReadOnlyHost(const fs::path& host) {
  struct stat st;
  return statHost(host, st) && (st.st_mode & kWriteBits) == 0;
}

std::uint32_t Files::getAttributes(std::string_view path) const {
  fs::path host = hostPath(path);
  struct stat st;
  bool link = false;
  if (!statEntry(host, st, link)) {
    failMissing(host);
    return win::INVALID_FILE_ATTRIBUTES;
  }
  return attributesOf(st) | (link ? win::FILE_ATTRIBUTE_REPARSE_POINT : 0);
}

bool Files::setAttributes(std::string_view path, std::uint32_t attributes) {
  fs::path host = hostPath(path);
  struct stat st;
  if (::lstat(host.c_str(), &st) != 0) return failMissing(host);
  if (S_ISLNK(st.st_mode)) return true;  // never change what a link points to
  // Only the read-only bit of attributes is acted on.
  mode_t mode = st.st_mode & 07777;
  if (attributes & win::FILE_ATTRIBUTE_READONLY) {
    mode &= ~kWriteBits;
  } else if ((mode & kWriteBits) == 0) {
    mode |= S_IWUSR;
  }
  if (::chmod(host.c_str(), mode) != 0) return failWithErrno(errno);
  return true;
}

bool Files::deleteFile(std::string_view path) {
  fs::path host = hostPath(path);
  struct stat st;
  if (::lstat(host.c_str(), &st) != 0) return failMissing(host);
  // Folders, and files without write bits, are refused with ERROR_ACCESS_DENIED; a link is removed
  // whatever its target allows.
  if (S_ISDIR(st.st_mode)) return fail(win::ERROR_ACCESS_DENIED);
  if (!S_ISLNK(st.st_mode) && (st.st_mode & kWriteBits) == 0) return fail(win::ERROR_ACCESS_DENIED);
  if (::unlink(host.c_str()) != 0) return failWithErrno(errno);
  return true;
}

bool Files::createDirectory(std::string_view path) {
  fs::path host = hostPath(path);
  if (::mkdir(host.c_str(), 0755) != 0) {
    // A missing parent folder is ERROR_PATH_NOT_FOUND.
    if (errno == ENOENT) return fail(win::ERROR_PATH_NOT_FOUND);
    return failWithErrno(errno);
  }
  noteCreatedEntry(host);
  return true;
}

bool Files::createDirectories(std::string_view path) {
  fs::path host = hostPath(path);
  std::error_code ec;
  fs::create_directories(host, ec);
  // Success is judged by the result, so a folder that already existed counts; ENOTDIR covers a
  // failure that left ec unset.
  if (fs::is_directory(host)) return true;
  return failWithErrno(ec ? ec.value() : ENOTDIR);
}

bool Files::removeDirectory(std::string_view path) {
  fs::path host = hostPath(path);
  struct stat st;
  if (::lstat(host.c_str(), &st) != 0) return failMissing(host);
  if (!S_ISDIR(st.st_mode)) return fail(win::ERROR_DIRECTORY);
  // A folder without write bits counts as read-only and stays; a non-empty folder fails in rmdir
  // with its errno.
  if ((st.st_mode & kWriteBits) == 0) return fail(win::ERROR_ACCESS_DENIED);
  if (::rmdir(host.c_str()) != 0) return failWithErrno(errno);
  return true;
}

bool Files::moveFile(std::string_view from, std::string_view to, std::uint32_t flags) {
  fs::path src = hostPath(from);
  fs::path dst = hostPath(to);
  struct stat sst;
  if (::lstat(src.c_str(), &sst) != 0) return failMissing(src);
  struct stat dstSt;
  if (::lstat(dst.c_str(), &dstSt) == 0) {
    // The same host path for both is a successful no-op, checked only when the destination exists.
    if (src == dst) return true;
    if (!(flags & win::MOVEFILE_REPLACE_EXISTING)) return fail(win::ERROR_ALREADY_EXISTS);
    // Replacing is refused for a folder or a read-only destination.
    if (S_ISDIR(dstSt.st_mode) || (dstSt.st_mode & kWriteBits) == 0) return fail(win::ERROR_ACCESS_DENIED);
  }
  // Write-through flushes the source's data before the rename and the destination folder after it.
  if (flags & win::MOVEFILE_WRITE_THROUGH && S_ISREG(sst.st_mode)) {
    int fd = ::open(src.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
      ::fsync(fd);
      ::close(fd);
    }
  }
  if (::rename(src.c_str(), dst.c_str()) == 0) {
    noteCreatedEntry(dst);
    if (flags & win::MOVEFILE_WRITE_THROUGH) syncFolder(dst.parent_path());
    return true;
  }
  // The source was found above, so ENOENT from rename points at the destination's folder.
  if (errno == ENOENT) return fail(win::ERROR_PATH_NOT_FOUND);
  // Only a regular file moving to another file system with MOVEFILE_COPY_ALLOWED is copied; other
  // failures pass errno on.
  if (errno != EXDEV || !(flags & win::MOVEFILE_COPY_ALLOWED) || !S_ISREG(sst.st_mode)) {
    return failWithErrno(errno);
  }
  // Another file system: copy, then remove the source.
  if (!copyFile(from, to, false)) return false;
  if (flags & win::MOVEFILE_WRITE_THROUGH) syncFolder(dst.parent_path());
  // The source is removed only after the copy is in place.
  if (::unlink(src.c_str()) != 0) return failWithErrno(errno);
  return true;
}

bool Files::copyFile(std::string_view from, std::string_view to, bool failIfExists) {
  fs::path src = hostPath(from);
  fs::path dst = hostPath(to);
  struct stat sst;
  // stat follows links, so copying a link copies its target's content.
  if (!statHost(src, sst)) return failMissing(src);
  if (S_ISDIR(sst.st_mode)) return fail(win::ERROR_ACCESS_DENIED);
  struct stat dstSt;
  if (statHost(dst, dstSt)) {
    if (failIfExists) return fail(win::ERROR_FILE_EXISTS);
    if (S_ISDIR(dstSt.st_mode) || (dstSt.st_mode & kWriteBits) == 0) return fail(win::ERROR_ACCESS_DENIED);
  }
  int in = ::open(src.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return failWithErrno(errno);
  // Copy beside the target and rename it into place, so that an interrupted
  // copy never leaves a truncated file under the target's name.
  static std::atomic<unsigned> counter{0};
  fs::path tmp = dst;
  // Example: the first copy in pid 7 writes to the target's host path plus .lvcopy7_0, then
  // renames it.
  tmp += ".lvcopy" + std::to_string(::getpid()) + "_" + std::to_string(counter++);
  int out = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (out < 0) {
    int err = errno;
    ::close(in);
    if (err == ENOENT) return fail(win::ERROR_PATH_NOT_FOUND);
    return failWithErrno(err);
  }
  bool ok = copyContents(in, out);
  // errno is taken at once, before close() can change it.
  int err = errno;
  ::close(in);
  if (ok) {
    // Access and modification times and permission bits follow the source; errors here are
    // ignored.
    struct timespec times[2] = {sst.st_atim, sst.st_mtim};
    ::futimens(out, times);
    ::fchmod(out, sst.st_mode & 07777);
  }
  // A failed close counts only when the copy itself worked, so the first error is the one
  // reported.
  if (::close(out) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (ok && ::rename(tmp.c_str(), dst.c_str()) != 0) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    ::unlink(tmp.c_str());
    return failWithErrno(err);
  }
  noteCreatedEntry(dst);
  return true;
}

bool wildcardMatch(std::string_view pattern, std::string_view name) {
  // Both match every name, including names without a dot.
  if (pattern == "*" || pattern == "*.*") return true;
  // Backtracking match, case-insensitive for ASCII: star remembers the last '*', mark how far it
  // has swallowed. Example a*c against abc: a matches; '*' sets star 1, mark 1; c fails against b,
  // so p goes back to 2 and n to mark 2; c matches c; the pattern is used up, so true.
  size_t p = 0, n = 0, star = std::string_view::npos, mark = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || asciiLower(pattern[p]) == asciiLower(name[n]))) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      mark = n;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      n = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // Trailing stars were skipped just above, so ab* matches ab.
  return p == pattern.size();
}

std::vector<FindData> Files::find(std::string_view pattern) const {
  std::vector<FindData> out;
  auto sep = pattern.find_last_of("\\/");
  // Only the last component may hold wildcards; earlier ones are taken literally.
  std::string_view last = sep == std::string_view::npos ? pattern : pattern.substr(sep + 1);
  const bool wildcard = last.find_first_of("*?") != std::string_view::npos;

  if (!wildcard) {
    fs::path host = hostPath(pattern);
    struct stat st;
    bool link = false;
    // A path ending in a separator has an empty last part and is reported missing.
    if (last.empty() || !statEntry(host, st, link)) {
      failMissing(host);
      return out;
    }
    out.push_back({host.filename().string(), attributesOf(st) | (link ? win::FILE_ATTRIBUTE_REPARSE_POINT : 0),
                   static_cast<std::uint64_t>(st.st_size), mtimeOf(st)});
    return out;
  }

  std::string folderPath = sep == std::string_view::npos ? std::string(".") : std::string(pattern.substr(0, sep));
  if (folderPath.empty()) folderPath = "/";
  fs::path folder = hostPath(folderPath);
  DIR* d = ::opendir(folder.c_str());
  if (!d) {
    setLastError(win::ERROR_PATH_NOT_FOUND);
    return out;
  }
  // readdir order is kept and . and .. are included when the pattern matches them; entries that
  // vanish before their stat are skipped.
  while (dirent* e = ::readdir(d)) {
    std::string name = e->d_name;
    if (!wildcardMatch(last, name)) continue;
    struct stat st;
    bool link = false;
    if (!statEntry(folder / name, st, link)) continue;
    out.push_back({name, attributesOf(st) | (link ? win::FILE_ATTRIBUTE_REPARSE_POINT : 0),
                   static_cast<std::uint64_t>(st.st_size), mtimeOf(st)});
  }
  ::closedir(d);
  // An unopenable folder set ERROR_PATH_NOT_FOUND above, no match sets ERROR_FILE_NOT_FOUND here;
  // either way the list is empty.
  if (out.empty()) setLastError(win::ERROR_FILE_NOT_FOUND);
  return out;
}

FileHandle Files::createFile(std::string_view path, std::uint32_t access, std::uint32_t disposition) {
  fs::path host = hostPath(path);
  const bool writing = access & win::GENERIC_WRITE;
  struct stat st;
  if (writing && ::lstat(host.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    // A link where a file is written is replaced by the file, so that the
    // write lands in the machine and never where the link points.
    if (disposition == win::OPEN_EXISTING || disposition == win::TRUNCATE_EXISTING || ::unlink(host.c_str()) != 0) {
      setLastError(win::ERROR_ACCESS_DENIED);
      return {};
    }
  }
  const bool exists = statHost(host, st);
  if (exists && S_ISDIR(st.st_mode)) {
    setLastError(win::ERROR_ACCESS_DENIED);
    return {};
  }
  // A read-only file may be opened for reading only.
  if (exists && writing && (st.st_mode & kWriteBits) == 0) {
    setLastError(win::ERROR_ACCESS_DENIED);
    return {};
  }
  // Writes add O_NOFOLLOW, so open fails rather than follow a link at the path.
  int flags = O_CLOEXEC | (writing ? ((access & win::GENERIC_READ) ? O_RDWR : O_WRONLY) | O_NOFOLLOW : O_RDONLY);
  // OPEN_EXISTING and any other value add nothing, so the file must already exist.
  switch (disposition) {
    case win::CREATE_NEW: flags |= O_CREAT | O_EXCL; break;
    case win::CREATE_ALWAYS: flags |= O_CREAT | O_TRUNC; break;
    case win::OPEN_ALWAYS: flags |= O_CREAT; break;
    case win::TRUNCATE_EXISTING: flags |= O_TRUNC; break;
    default: break;
  }
  int fd = ::open(host.c_str(), flags, 0644);
  if (fd >= 0 && !exists) noteCreatedEntry(host);
  if (fd < 0) {
    if (errno == EEXIST) {
      setLastError(win::ERROR_FILE_EXISTS);
    } else if (errno == ENOENT) {
      failMissing(host);
    } else {
      failWithErrno(errno);
    }
    return {};
  }
  // On success lastError tells whether OPEN_ALWAYS or CREATE_ALWAYS met an existing file
  // (ERROR_ALREADY_EXISTS) or not (ERROR_SUCCESS).
  setLastError(exists && (disposition == win::OPEN_ALWAYS || disposition == win::CREATE_ALWAYS)
                   ? win::ERROR_ALREADY_EXISTS
                   : win::ERROR_SUCCESS);
  return FileHandle(fd);
}

FileHandle Files::claimFile(std::string_view path, const std::atomic<bool>& abort) {
  const fs::path host = hostPath(path);
  while (!abort.load()) {
    // Each try opens or creates the file, then asks for an exclusive flock without waiting; while
    // another holds it the loop sleeps kLockPoll and retries until abort is set.
    FileHandle file = createFile(path, win::GENERIC_READ | win::GENERIC_WRITE, win::OPEN_ALWAYS);
    if (!file.valid()) return {};
    if (::flock(file.fd(), LOCK_EX | LOCK_NB) != 0) {
      if (errno != EWOULDBLOCK) {
        failWithErrno(errno);
        return {};
      }
      std::this_thread::sleep_for(kLockPoll);
      continue;
    }
    // The holder may have moved the file to its final name before letting
    // go: then this handle is on that file, and the path needs a new one.
    struct stat held;
    struct stat named;
    // Same inode and device as the path names now means the lock is on the current file; otherwise
    // the loop opens afresh.
    if (::fstat(file.fd(), &held) != 0 || ::lstat(host.c_str(), &named) != 0 || held.st_ino != named.st_ino ||
        held.st_dev != named.st_dev) {
      continue;
    }
    return file;
  }
  // Abort set, before the first try or while waiting, gives ERROR_OPERATION_ABORTED and an invalid
  // handle.
  setLastError(win::ERROR_OPERATION_ABORTED);
  return {};
}

bool Files::readFile(std::string_view path, std::string& content) const {
  fs::path host = hostPath(path);
  int fd = ::open(host.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT ? failMissing(host) : failWithErrno(errno);
  FileHandle h(fd);
  // content is cleared first; a read error returns false with the bytes read so far left in it.
  content.clear();
  char buf[65536];
  while (true) {
    long long n = h.read(buf, sizeof buf);
    if (n < 0) return false;
    if (n == 0) return true;
    content.append(buf, static_cast<size_t>(n));
  }
}

bool Files::writeFile(std::string_view path, std::string_view content) {
  FileHandle h = createFile(path, win::GENERIC_WRITE, win::CREATE_ALWAYS);
  if (!h.valid()) return false;
  // CREATE_ALWAYS truncates an existing file; a failed close also counts as failure.
  return h.write(content.data(), content.size()) && h.close();
}

long long Files::fileSize(std::string_view path) const {
  struct stat st;
  // -1 for a missing file, without setting lastError.
  if (!statHost(hostPath(path), st)) return -1;
  return st.st_size;
}

bool Files::setLastWriteTime(std::string_view path, std::int64_t ns) {
  fs::path host = hostPath(path);
  struct timespec times[2];
  times[0].tv_sec = 0;
  // UTIME_OMIT keeps the access time; flags 0 means a link's target is changed.
  times[0].tv_nsec = UTIME_OMIT;
  // Example: 1500000000 ns becomes 1 s and 500000000 ns.
  times[1].tv_sec = static_cast<time_t>(ns / 1000000000LL);
  times[1].tv_nsec = static_cast<long>(ns % 1000000000LL);
  if (::utimensat(AT_FDCWD, host.c_str(), times, 0) != 0) return failWithErrno(errno);
  return true;
}

std::string userVisiblePath(std::string_view path) {
  std::string out(path);
  // A path starting with '/' is a host path and gets forward slashes; any other gets backslashes,
  // so C:/a/b becomes C:\a\b.
  const bool host = !out.empty() && out[0] == '/';
  for (char& ch : out) {
    if (ch == '/' || ch == '\\') ch = host ? '/' : '\\';
  }
  return out;
}

// Goes through find, so a wildcard pattern exists when anything matches it.
bool fileExists(const platform::Files& files, std::string_view path) { return !files.find(path).empty(); }

bool deleteClearingAttributes(Files& files, std::string_view path) {
  // Setting only ARCHIVE clears read-only, which deleteFile would refuse.
  files.setAttributes(path, win::FILE_ATTRIBUTE_ARCHIVE);
  return files.deleteFile(path);
}

bool deleteFolderTree(platform::Files& files, std::string_view folder, std::string_view guard) {
  // Refused unless the folder is longer than six characters and contains the non-empty guard,
  // which bounds what the tree delete may reach.
  if (folder.size() <= 6 || guard.empty() || folder.find(guard) == std::string_view::npos) return false;
  try {
    const std::string root(folder);
    // A link where the folder should be is removed as a link.
    const auto rootAttributes = files.getAttributes(root);
    if (rootAttributes != win::INVALID_FILE_ATTRIBUTES && (rootAttributes & win::FILE_ATTRIBUTE_REPARSE_POINT)) {
      files.deleteFile(root);
      return true;
    }
    // Each child is handled by kind: links are removed as links and never entered, folders recurse
    // with the same guard, files lose read-only and are deleted.
    for (const auto& entry : files.find(format("%s\\*.*", root))) {
      if (entry.name == "." || entry.name == "..") continue;
      const std::string path = format("%s/%s", root, entry.name);
      if (entry.attributes & win::FILE_ATTRIBUTE_REPARSE_POINT) {
        files.deleteFile(path);
      } else if (entry.attributes & win::FILE_ATTRIBUTE_DIRECTORY) {
        deleteFolderTree(files, path, guard);
      } else {
        files.setAttributes(path, win::FILE_ATTRIBUTE_ARCHIVE);
        // A file that deleteFile refused is tried as a folder.
        if (!files.deleteFile(path)) files.removeDirectory(path);
      }
    }
    files.removeDirectory(root);
    // true once every entry was tried, whether or not each removal worked; only an exception gives
    // false.
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace lv::platform
