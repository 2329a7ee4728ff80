/*
 * Answers Windows shell queries from the machine's state and the host file system. Folder paths
 * come from the machine's shell folders or its environment and are checked on the host through
 * hostPath. Disk space comes from statvfs on the host directory. Failures return nullopt, with a
 * Win32 code set through setLastError or failWithErrno. Broadcasts are not delivered anywhere:
 * each is appended as a line to a log under the machine root, and recordedBroadcasts reads that
 * log back.
 */
#include "platform/shell.h"

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/atomic_file.h"
#include "platform/files.h"
#include "platform/last_error.h"
#include "platform/text.h"
#include "platform/win_types.h"

namespace lv::platform {

namespace {

bool isFolder(const std::filesystem::path& p) {
  struct stat st;
  return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::optional<std::string> shGetFolderPath(const Machine& machine, int csidl) {
  std::string folder = machine.shellFolder(csidl);
  // An empty answer from shellFolder means the CSIDL is not one the machine knows.
  if (folder.empty()) {
    setLastError(win::ERROR_INVALID_PARAMETER);
    return std::nullopt;
  }
  if (!isFolder(machine.hostPath(folder))) {
    setLastError(win::ERROR_FILE_NOT_FOUND);
    return std::nullopt;
  }
  return folder;
}

std::optional<std::string> getTempPath(const Machine& machine) {
  std::string folder;
  // The first variable that is set wins, even when it is empty; an empty value then falls through
  // to SystemRoot, and without that to C:\Windows. For example, with TMP unset and TEMP "C:\Temp",
  // the result is "C:\Temp\".
  for (const char* name : {"TMP", "TEMP", "USERPROFILE"}) {
    if (auto v = machine.environmentVariable(name)) {
      folder = *v;
      break;
    }
  }
  if (folder.empty()) folder = machine.environmentVariable("SystemRoot").value_or("C:\\Windows");
  if (folder.back() != '\\' && folder.back() != '/') folder += '\\';
  Files files(machine);
  // A missing folder is created through Files before the path is returned.
  if (!isFolder(machine.hostPath(folder)) && !files.createDirectories(folder)) return std::nullopt;
  return folder;
}

namespace {

std::optional<DiskFreeSpace> diskFreeSpaceOf(const std::filesystem::path& host) {
  struct stat st;
  if (::stat(host.c_str(), &st) != 0) {
    setLastError(win::ERROR_PATH_NOT_FOUND);
    return std::nullopt;
  }
  if (!S_ISDIR(st.st_mode)) {
    setLastError(win::ERROR_DIRECTORY);
    return std::nullopt;
  }
  struct statvfs vfs;
  if (::statvfs(host.c_str(), &vfs) != 0) {
    failWithErrno(errno);
    return std::nullopt;
  }
  // statvfs counts blocks in f_frsize units; where that is 0, f_bsize is used instead.
  const std::uint64_t unit = vfs.f_frsize ? vfs.f_frsize : vfs.f_bsize;
  DiskFreeSpace space{vfs.f_bavail * unit, vfs.f_blocks * unit, vfs.f_bfree * unit};
  // The override replaces both free counts but not totalBytes. It is ignored when it has trailing
  // characters, when it overflows (errno is set), or when it starts with '-', which strtoull would
  // otherwise wrap to a huge value. For example, "5000000" reports 5000000 free bytes.
  if (const char* set = std::getenv(kFreeSpaceVariable); set && *set) {
    char* end = nullptr;
    errno = 0;
    const unsigned long long bytes = std::strtoull(set, &end, 10);
    if (errno == 0 && *end == '\0' && set[0] != '-') space.freeBytesAvailable = space.totalFreeBytes = bytes;
  }
  return space;
}

}  // namespace

std::optional<DiskFreeSpace> getDiskFreeSpaceEx(const Machine& machine, std::string_view directory) {
  return diskFreeSpaceOf(machine.hostPath(directory));
}

std::optional<DiskFreeSpace> getDiskFreeSpaceEx(const Files& files, std::string_view directory) {
  return diskFreeSpaceOf(files.hostPath(directory));
}

bool broadcastWinIniChange(const Machine& machine, std::string_view area) {
  return appendLine(machine.root() / kBroadcastLog, "WM_WININICHANGE " + std::string(area) + "\n");
}

std::vector<std::string> recordedBroadcasts(const Machine& machine) {
  std::string text;
  Files(machine).readFile((machine.root() / kBroadcastLog).string(), text);
  std::vector<std::string> lines;
  // Blank lines, including the empty piece after the final newline, are skipped.
  for (auto& line : split(text, '\n')) {
    if (!line.empty()) lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace lv::platform
