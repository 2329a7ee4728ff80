/*
 * Starts programs for a Windows-style machine on a POSIX host and reads running processes through
 * /proc. spawnProcess maps the Windows path to a host file and classifies it with programKind. It
 * then builds a Launch: ELF files run as they are, POSIX shell scripts are sourced by their shell,
 * tool launchers resolve through searchTool, and packages go to the package runner. The child's
 * environment names the machine root, the command line, the package and, for waited runs, a pipe
 * on which exitProcess reports the whole 32-bit code. Failures set errno and a Windows last error
 * and return -1.
 */
#include "platform/processes.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include "platform/last_error.h"
#include "platform/log.h"
#include "platform/machine.h"
#include "platform/text.h"
#include "platform/win_types.h"

// The process's own environment, which childEnvironment copies for every child.
extern char** environ;

namespace fs = std::filesystem;

namespace lv::platform {

namespace {

// Any one of the three execute bits makes a file runnable here.
constexpr mode_t kExecuteBits = S_IXUSR | S_IXGRP | S_IXOTH;

// Empty when the link cannot be read; callers treat an empty result as "no such process" or
// "unknown".
std::string readLink(const std::string& path) {
  std::string buf(4096, '\0');
  ssize_t n = ::readlink(path.c_str(), buf.data(), buf.size());
  if (n <= 0) return {};
  buf.resize(static_cast<size_t>(n));
  return buf;
}

// "/opt/bin/setup (deleted)" gives "setup"; the size test keeps a target that is nothing but "
// (deleted)".
std::string baseNameOfExe(std::string target) {
  // A replaced or deleted executable reads as "/path/name (deleted)".
  constexpr std::string_view kDeleted = " (deleted)";
  if (target.size() > kDeleted.size() && target.ends_with(kDeleted)) {
    target.resize(target.size() - kDeleted.size());
  }
  auto slash = target.find_last_of('/');
  return slash == std::string::npos ? target : target.substr(slash + 1);
}

}  // namespace

// Only entries whose whole name is a positive number are processes, so "self" and other entries
// are skipped; processes whose exe link cannot be read, such as kernel threads, are left out.
std::vector<ProcessEntry> enumerateProcesses() {
  std::vector<ProcessEntry> out;
  DIR* d = ::opendir("/proc");
  if (!d) return out;
  while (dirent* e = ::readdir(d)) {
    char* end = nullptr;
    long pid = std::strtol(e->d_name, &end, 10);
    if (pid <= 0 || *end != '\0') continue;
    std::string target = readLink(std::string("/proc/") + e->d_name + "/exe");
    if (target.empty()) continue;
    out.push_back({static_cast<int>(pid), baseNameOfExe(target)});
  }
  ::closedir(d);
  return out;
}

// Names are compared ignoring case, as Windows does for image names.
int countProcessesNamed(std::string_view baseName) {
  int count = 0;
  for (const auto& p : enumerateProcesses()) {
    if (equalsIgnoreCase(p.baseName, baseName)) ++count;
  }
  return count;
}

namespace {

// A /proc file of NUL-separated strings.
std::vector<std::string> readNulSeparated(const std::string& file) {
  // An unreadable file gives an empty list, the same as an empty one.
  std::vector<std::string> out;
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return out;
  std::string all;
  char buffer[4096];
  ssize_t n;
  while ((n = ::read(fd, buffer, sizeof buffer)) > 0) all.append(buffer, static_cast<size_t>(n));
  ::close(fd);
  // "a\0b\0" gives {"a", "b"}: the final NUL ends the last string without adding an empty one,
  // while "a\0\0b" keeps the empty middle entry.
  size_t start = 0;
  while (start < all.size()) {
    size_t end = all.find('\0', start);
    if (end == std::string::npos) end = all.size();
    out.push_back(all.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

}  // namespace

std::vector<std::string> processArguments(int pid) {
  return readNulSeparated("/proc/" + std::to_string(pid) + "/cmdline");
}

// Each entry is "NAME=value" as the process started with it.
std::vector<std::string> processEnvironment(int pid) {
  return readNulSeparated("/proc/" + std::to_string(pid) + "/environ");
}

// Empty when the link cannot be read.
fs::path processWorkingFolder(int pid) { return readLink("/proc/" + std::to_string(pid) + "/cwd"); }

std::string currentExecutablePath() { return readLink("/proc/self/exe"); }

// The start time is in clock ticks since boot. Together with the pid, it tells a process apart
// from a later one that reuses its number.
std::optional<std::uint64_t> processStartTime(int pid) {
  if (pid <= 0) return std::nullopt;
  int fd = ::open(("/proc/" + std::to_string(pid) + "/stat").c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string stat(1024, '\0');
  ssize_t n = ::read(fd, stat.data(), stat.size());
  ::close(fd);
  if (n <= 0) return std::nullopt;
  stat.resize(static_cast<size_t>(n));
  // "pid (name) state ppid ...": the name may hold blanks and parentheses,
  // so the fields are counted from the last ')'. The start time is field 22.
  const auto close = stat.rfind(')');
  if (close == std::string::npos) return std::nullopt;
  std::vector<std::string> fields;
  for (auto& f : split(trim(stat.substr(close + 1)), ' ')) {
    if (!f.empty()) fields.push_back(std::move(f));
  }
  // fields[0] is the state, the third field, so field 22 is fields[19]; zombies (Z) and dead
  // processes (X) count as not running.
  if (fields.size() < 20 || fields[0] == "Z" || fields[0] == "X") return std::nullopt;
  return std::strtoull(fields[19].c_str(), nullptr, 10);
}

// False both when the pid is gone and when it now belongs to a process started at another time.
bool processIsRunning(int pid, std::int64_t startTime) {
  const auto started = processStartTime(pid);
  return started && static_cast<std::int64_t>(*started) == startTime;
}

namespace {

// Guards configuredRunner, which setPackageRunner writes and packageRunner reads, possibly from
// other threads.
std::mutex runnerMutex;
fs::path configuredRunner;

bool isRunnableFile(const fs::path& p) {
  struct stat st;
  return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & kExecuteBits) != 0;
}

// The first bytes of a file: enough for a magic number and a "#!" line.
std::string fileHead(const fs::path& host) {
  // Reads at most 512 bytes in one call, retried only on EINTR; a file that cannot be opened or
  // read gives an empty head, which matches no magic.
  int fd = ::open(host.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  std::string head(512, '\0');
  ssize_t n;
  do {
    n = ::read(fd, head.data(), head.size());
  } while (n < 0 && errno == EINTR);
  ::close(fd);
  head.resize(n > 0 ? static_cast<size_t>(n) : 0);
  return head;
}

// Case-insensitive, so "SETUP.EXE" and "x.Msi" both count.
bool isPackageName(const fs::path& host) {
  const std::string ext = host.extension().string();
  return equalsIgnoreCase(ext, ".exe") || equalsIgnoreCase(ext, ".msi");
}

// The common failure path: errno for POSIX callers, the last error for Windows-style ones, and -1
// as the result.
int fail(int err, std::uint32_t code) {
  errno = err;
  setLastError(code);
  return -1;
}

// ENOENT for a file whose folder is missing is ERROR_PATH_NOT_FOUND on Windows.
int failMissing(const fs::path& host) {
  struct stat st;
  return fail(ENOENT, ::stat(host.parent_path().c_str(), &st) == 0 ? win::ERROR_FILE_NOT_FOUND
                                                                      : win::ERROR_PATH_NOT_FOUND);
}

// "it's" becomes 'it'\''s': each quote closes the quoted text, adds an escaped quote and reopens
// it.
std::string shellQuote(const std::string& s) {
  std::string out = "'";
  for (char c : s) {
    if (c == '\'') {
      out += "'\\''";
    } else {
      out += c;
    }
  }
  return out + "'";
}

// Only bare names match, so callers reduce "/bin/sh" to "sh" first.
bool isPosixShell(const std::string& interpreter) {
  for (const char* name : {"sh", "bash", "dash", "ksh", "zsh"}) {
    if (interpreter == name) return true;
  }
  return false;
}

// What to hand to posix_spawn for a program.
struct Launch {
  fs::path executable;
  std::vector<std::string> argv;
};

// The kernel replaces a script's argv[0] by its interpreter, so a POSIX
// shell script would never see the argv[0] it was given (an installer's
// " /q:a "). The shell is therefore asked to read the script with that name
// as $0; scripts of other interpreters keep the kernel's argv[0].
Launch scriptLaunch(const fs::path& script, std::vector<std::string> args) {
  // Only called for files that programKind found to start with "#!", so the substr(2) skips
  // exactly those two characters.
  const std::string head = fileHead(script);
  const auto end = head.find('\n');
  const std::string line = trim(head.substr(2, end == std::string::npos ? std::string::npos : end - 2));
  const auto blank = line.find_first_of(" \t");
  const std::string interpreter = line.substr(0, blank);
  const std::string option = blank == std::string::npos ? std::string() : trim(line.substr(blank));
  const std::string interpreterName = fs::path(interpreter).filename().string();
  // "#!/usr/bin/env bash" gives interpreter "/usr/bin/env", option "bash" and shell "bash";
  // "#!/bin/sh -e" gives shell "sh" with option "-e".
  const std::string shellName = interpreterName == "env" ? option : interpreterName;
  if (!isPosixShell(shellName)) return {script, std::move(args)};

  // With sh -c, the first argument after the command string becomes $0, so args[0], the caller's
  // argv[0], reaches the script as $0 and the rest as $1 onwards.
  Launch launch{interpreter, {interpreter}};
  if (!option.empty()) launch.argv.push_back(option);
  launch.argv.push_back("-c");
  launch.argv.push_back(". " + shellQuote(script.string()));
  for (auto& a : args) launch.argv.push_back(std::move(a));
  return launch;
}

// Executables and scripts as they are; anything else cannot be started.
bool directLaunch(const fs::path& host, std::vector<std::string> args, Launch& launch) {
  // Tools, packages and documents are resolved by the caller or refused; only executables and
  // scripts reach posix_spawn.
  switch (programKind(host)) {
    case ProgramKind::Executable: {
      struct stat st;
      // Files unpacked from an archive carry no execute bit; Windows needs none.
      if (::stat(host.c_str(), &st) == 0 && (st.st_mode & kExecuteBits) == 0) {
        ::chmod(host.c_str(), st.st_mode | kExecuteBits);
      }
      launch = {host, std::move(args)};
      return true;
    }
    case ProgramKind::Script:
      launch = scriptLaunch(host, std::move(args));
      return true;
    default:
      return false;
  }
}

// Inherited copies of the four variables are dropped first, so each appears once, with this run's
// value. The package and exit-code variables are added only when there is a package or a channel.
std::vector<std::string> childEnvironment(const Machine& machine, const std::string& commandLine,
                                          const fs::path& package, int exitCodeFd) {
  const std::string ours[] = {Machine::kMachineVariable, kCommandLineVariable, kPackageVariable, kExitCodeVariable};
  std::vector<std::string> env;
  for (char** e = environ; e && *e; ++e) {
    std::string_view entry(*e);
    std::string_view name = entry.substr(0, entry.find('='));
    bool replaced = false;
    for (const auto& o : ours) replaced = replaced || name == o;
    if (!replaced) env.emplace_back(entry);
  }
  env.push_back(std::string(Machine::kMachineVariable) + "=" + machine.root().string());
  env.push_back(std::string(kCommandLineVariable) + "=" + commandLine);
  if (!package.empty()) env.push_back(std::string(kPackageVariable) + "=" + package.string());
  if (exitCodeFd >= 0) env.push_back(std::string(kExitCodeVariable) + "=" + std::to_string(exitCodeFd));
  return env;
}

// The pipe on which a waited-for child of ours reports its whole exit code.
class ExitCodeChannel {
 public:
  // The read end is made non-blocking after the pipe is made, so exitCode returns at once when the
  // child wrote nothing.
  explicit ExitCodeChannel(bool wanted) {
    // The channel this process got from its own parent is not for its children.
    if (const char* inherited = std::getenv(kExitCodeVariable); inherited && *inherited) {
      // The fcntl(F_GETFD) test skips a number that is not an open descriptor.
      const int fd = std::atoi(inherited);
      if (::fcntl(fd, F_GETFD) >= 0) ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
    // When not wanted or when the pipe fails, both ends stay -1; childFd then gives -1 and
    // exitCode falls back to the plain status.
    if (!wanted || ::pipe2(fds_, O_CLOEXEC) != 0) {
      fds_[0] = fds_[1] = -1;
      return;
    }
    ::fcntl(fds_[0], F_SETFL, O_NONBLOCK);
    // The child gets the write end under a low number of its own.
    childFd_ = fds_[1] == kPreferredFd ? kPreferredFd + 1 : kPreferredFd;
  }
  // Closes whichever ends are still open, including the read end after a waited run.
  ~ExitCodeChannel() {
    for (int fd : fds_) {
      if (fd >= 0) ::close(fd);
    }
  }
  ExitCodeChannel(const ExitCodeChannel&) = delete;
  ExitCodeChannel& operator=(const ExitCodeChannel&) = delete;

  // Must be read before started(), which clears the write end and makes this -1.
  int childFd() const { return fds_[1] >= 0 ? childFd_ : -1; }
  // In the child, the dup2 copy has no close-on-exec flag, so it survives exec under childFd_,
  // while the original closes.
  void addTo(posix_spawn_file_actions_t& actions) const {
    if (fds_[1] >= 0) ::posix_spawn_file_actions_adddup2(&actions, fds_[1], childFd_);
  }
  // The parent drops its write end right after spawning, so only the child holds it.
  void started() {
    if (fds_[1] >= 0) ::close(fds_[1]);
    fds_[1] = -1;
  }
  // The whole code when the child reported one that matches its exit status.
  int exitCode(int status) const {
    unsigned char bytes[4];
    if (fds_[0] < 0 || ::read(fds_[0], bytes, sizeof bytes) != sizeof bytes) return status;
    const std::uint32_t code = bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (std::uint32_t{bytes[3]} << 24);
    return (code & 0xFF) == static_cast<std::uint32_t>(status) ? static_cast<int>(code) : status;
  }

 private:
  static constexpr int kPreferredFd = 3;
  int fds_[2] = {-1, -1};
  int childFd_ = -1;
};

// The pointers point into `strings`, which must outlive them and not change size; the trailing
// null ends the list for posix_spawn.
std::vector<char*> pointers(std::vector<std::string>& strings) {
  std::vector<char*> out;
  for (auto& s : strings) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

// Retries on EINTR; any other waitpid error becomes -1 through fail.
int waitExitCode(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return fail(errno, windowsErrorFromErrno(errno));
  }
  // A process killed by SIGKILL (9) reports 137.
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  // A process ended by a signal has no exit code of its own; report it the
  // way shells do, never as a success.
  return 128 + WTERMSIG(status);
}

}  // namespace

// The checks run in order. ELF comes first; a "#!" file needs an execute bit to be a script; a zip
// counts as a package only under a .exe or .msi name. A missing or non-regular file is a Document.
ProgramKind programKind(const fs::path& host) {
  struct stat st;
  if (::stat(host.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return ProgramKind::Document;
  const std::string head = fileHead(host);
  if (head.starts_with("\x7f" "ELF")) return ProgramKind::Executable;
  if (head.starts_with("#!") && (st.st_mode & kExecuteBits) != 0) return ProgramKind::Script;
  if (head.starts_with(kToolLauncherMagic)) return ProgramKind::Tool;
  if ((head.starts_with("PK\x03\x04") || head.starts_with("PK\x05\x06")) && isPackageName(host)) {
    return ProgramKind::Package;
  }
  return ProgramKind::Document;
}

// The text launcherTool reads back: the magic, the name, then a newline.
std::string toolLauncherText(std::string_view toolName) {
  return std::string(kToolLauncherMagic) + std::string(toolName) + "\n";
}

// The name ends at the first CR or LF within the 512-byte head.
std::string launcherTool(const fs::path& host) {
  const std::string head = fileHead(host);
  if (!head.starts_with(kToolLauncherMagic)) return {};
  std::string name = head.substr(kToolLauncherMagic.size());
  name = name.substr(0, name.find_first_of("\r\n"));
  // A name, never a path: the launcher only picks one of our tools.
  if (name.empty() || name.find_first_of("/\\") != std::string::npos || name == "." || name == "..") return {};
  return name;
}

// An empty runner makes packageRunner fall back to finding the tool.
void setPackageRunner(const fs::path& runner) {
  std::lock_guard lock(runnerMutex);
  configuredRunner = runner;
}

namespace {

// An ELF note: name "Lumivant", the mark as its description.
struct ToolMarkNote {
  // The ELF note header: the sizes of the name and the description, then the note type, each a
  // four-byte word.
  std::uint32_t nameSize;
  std::uint32_t descriptionSize;
  std::uint32_t type;
  // The nine-byte name, its NUL included, padded to 12 so the description starts on a four-byte
  // boundary.
  char name[12];
  char description[16];
};
static_assert(sizeof(ToolMarkNote) % 4 == 0, "ELF notes are made of four-byte words");
constexpr std::uint32_t kNoteTypeToolMark = 2;

// Notes are laid out at the start of the file, so a look at its first bytes
// finds the mark.
constexpr std::size_t kToolMarkSearch = 16 * 1024;

}  // namespace

// gnu::used keeps the otherwise unreferenced note in the binary, and the section attribute places
// it among the executable's notes.
[[gnu::used, gnu::section(".note.lumivant.tool"), gnu::aligned(4)]] const ToolMarkNote toolMarkNote{
    sizeof("Lumivant"), static_cast<std::uint32_t>(kToolMark.size()), kNoteTypeToolMark, "Lumivant",
    {'L', 'u', 'm', 'i', 'v', 'a', 'n', 't', 'T', 'o', 'o', 'l', 0, 0, 0, 0}};

// One read of at most kToolMarkSearch bytes; the mark counts wherever it appears in them.
bool carriesToolMark(const fs::path& file) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  std::string head(kToolMarkSearch, '\0');
  const ssize_t n = ::read(fd, head.data(), head.size());
  ::close(fd);
  if (n <= 0) return false;
  head.resize(static_cast<std::size_t>(n));
  return head.find(kToolMark) != std::string::npos;
}

// Missing variables or an unreadable own path leave those places empty; installed is set only when
// LV_INSTALL_BINDIR is defined at build time.
ToolPlaces currentToolPlaces() {
  ToolPlaces places;
  if (const char* tools = std::getenv(kToolsVariable)) places.variable = tools;
  if (const std::string self = currentExecutablePath(); !self.empty()) places.beside = fs::path(self).parent_path();
#ifdef LV_INSTALL_BINDIR
  places.installed = LV_INSTALL_BINDIR;
#endif
  if (const char* path = std::getenv("PATH")) places.path = path;
  return places;
}

// Order: the tools variable, the program's own folder, the install folder, then PATH. The first
// hit wins. The install folder and PATH also need the tool mark, and the install folder is skipped
// when it is the program's own folder.
ToolSearch searchTool(std::string_view name, const ToolPlaces& places) {
  ToolSearch search;
  // Each place tried is labelled in lookedIn, even an empty one, so a failed search can say where
  // it looked.
  auto tryIn = [&](const fs::path& folder, const std::string& label, bool markNeeded = false) {
    if (!search.found.empty()) return;
    search.lookedIn.push_back(label);
    if (folder.empty()) return;
    const fs::path p = folder / name;
    if (isRunnableFile(p) && (!markNeeded || carriesToolMark(p))) search.found = p;
  };
  tryIn(places.variable, places.variable.empty() ? std::string("$") + kToolsVariable + " (not set)"
                                                 : places.variable + " ($" + kToolsVariable + ")");
  if (!places.beside.empty()) tryIn(places.beside, places.beside.string() + " (beside the program)");
  if (!places.installed.empty() && places.installed != places.beside) {
    tryIn(places.installed, places.installed.string() + " (where it was installed)", true);
  }
  if (!search.found.empty()) return search;
  // Reached only when no earlier place found the tool; empty PATH entries are skipped.
  search.lookedIn.push_back(places.path.empty() ? "PATH (empty)" : "PATH");
  for (const std::string& folder : split(places.path, ':')) {
    if (folder.empty()) continue;
    const fs::path p = fs::path(folder) / name;
    if (isRunnableFile(p) && carriesToolMark(p)) {
      search.found = p;
      break;
    }
  }
  return search;
}

// The labels joined with ", ", in search order.
std::string describeToolSearch(const ToolSearch& search) {
  std::string out;
  for (const std::string& place : search.lookedIn) out += (out.empty() ? "" : ", ") + place;
  return out;
}

fs::path findTool(std::string_view name) { return searchTool(name, currentToolPlaces()).found; }

// A configured runner is used alone: when it is not runnable, the result is empty, with no
// fallback to the search.
fs::path packageRunner() {
  {
    std::lock_guard lock(runnerMutex);
    if (!configuredRunner.empty()) return isRunnableFile(configuredRunner) ? configuredRunner : fs::path();
  }
  return findTool(kPackageRunnerName);
}

void exitProcess(std::uint32_t code) {
  // Only processes started with a channel get the variable; without one, only the low byte of the
  // code survives the exit status.
  if (const char* fd = std::getenv(kExitCodeVariable); fd && *fd) {
    const unsigned char bytes[4] = {static_cast<unsigned char>(code), static_cast<unsigned char>(code >> 8),
                                    static_cast<unsigned char>(code >> 16), static_cast<unsigned char>(code >> 24)};
    ssize_t ignored = ::write(std::atoi(fd), bytes, sizeof bytes);
    (void)ignored;
  }
  // The low byte is what exitCode compares the reported code against.
  std::exit(static_cast<int>(code & 0xFF));
}

// Gives the exit code for _P_WAIT, the pid for _P_NOWAIT, and -1 with errno and the last error set
// on any failure.
int spawnProcess(const Machine& machine, int mode, std::string_view programPath,
                 const std::vector<std::string>& argv, std::string_view workingDirectory) {
  if ((mode != win::_P_WAIT && mode != win::_P_NOWAIT) || argv.empty() || argv[0].empty()) {
    return fail(EINVAL, win::ERROR_INVALID_PARAMETER);
  }
  if (programPath.empty()) return fail(ENOENT, win::ERROR_FILE_NOT_FOUND);
  const fs::path host = machine.hostPath(programPath);
  struct stat st;
  if (::stat(host.c_str(), &st) != 0) return failMissing(host);
  if (S_ISDIR(st.st_mode)) return fail(EACCES, win::ERROR_ACCESS_DENIED);

  fs::path folder;
  if (!workingDirectory.empty()) {
    folder = machine.hostPath(workingDirectory);
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return fail(ENOENT, win::ERROR_DIRECTORY);
  }

  // argv {"setup.exe", "/q:a /c"} gives command line "setup.exe /q:a /c" and args {"setup.exe",
  // "/q:a", "/c"}: the elements after the first are joined and split again by Windows rules, while
  // argv[0] stays whole.
  std::string commandLine = argv[0];
  std::string rest;
  for (size_t i = 1; i < argv.size(); ++i) {
    commandLine += " " + argv[i];
    rest += (i > 1 ? " " : "") + argv[i];
  }
  std::vector<std::string> args{argv[0]};
  for (auto& a : commandLineToArgv(rest)) args.push_back(std::move(a));

  Launch launch;
  fs::path package;
  const ProgramKind kind = programKind(host);
  // A tool launcher runs the named tool with the caller's arguments; an unknown or unnamed tool is
  // ERROR_FILE_NOT_FOUND.
  if (kind == ProgramKind::Tool) {
    const std::string name = launcherTool(host);
    const fs::path tool = name.empty() ? fs::path() : findTool(name);
    if (tool.empty()) return fail(ENOENT, win::ERROR_FILE_NOT_FOUND);
    if (!directLaunch(tool, std::move(args), launch)) return fail(ENOEXEC, win::ERROR_BAD_EXE_FORMAT);
  } else if (kind == ProgramKind::Package) {
    package = host;
    fs::path runner = packageRunner();
    // A runner that is itself a package is refused rather than handed to the runner again.
    if (runner.empty() || programKind(runner) == ProgramKind::Package ||
        !directLaunch(runner, std::move(args), launch)) {
      return fail(ENOEXEC, win::ERROR_BAD_EXE_FORMAT);
    }
  } else if (!directLaunch(host, std::move(args), launch)) {
    return fail(ENOEXEC, win::ERROR_BAD_EXE_FORMAT);
  }

  // Only waited runs get a channel, since a started program's exit code is never read.
  ExitCodeChannel exitCodes(mode == win::_P_WAIT);
  std::vector<std::string> env = childEnvironment(machine, commandLine, package, exitCodes.childFd());
  std::vector<char*> childArgv = pointers(launch.argv);
  std::vector<char*> childEnv = pointers(env);

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawnattr_init(&attributes);
  // glibc's addchdir_np changes folder in the child only, after the folder was checked above.
  if (!folder.empty()) ::posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  exitCodes.addTo(actions);
  // A child starts with no signal blocked and SIGPIPE at its default, whatever
  // the starting thread had.
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  ::posix_spawnattr_setsigmask(&attributes, &none);
  ::posix_spawnattr_setsigdefault(&attributes, &defaults);
  ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  pid_t pid = 0;
  // Timed only for the log line of a waited run.
  const auto startedAt = std::chrono::steady_clock::now();
  int err = ::posix_spawn(&pid, launch.executable.c_str(), &actions, &attributes, childArgv.data(),
                          childEnv.data());
  ::posix_spawn_file_actions_destroy(&actions);
  ::posix_spawnattr_destroy(&attributes);
  // Runs whether or not the spawn worked, so the parent never keeps the write end.
  exitCodes.started();
  const std::string logged = "program " + logQuoted(host.string()) + ", command line " + logQuoted(commandLine);
  if (err != 0) {
    logEvent("run", logged + ": not started, " + std::strerror(err));
    // For a sourced shell script, launch.executable is the interpreter, so a missing shell reports
    // as a missing file or path.
    if (err == ENOENT) return failMissing(launch.executable);
    return fail(err, err == ENOEXEC ? win::ERROR_BAD_EXE_FORMAT : windowsErrorFromErrno(err));
  }
  setLastError(win::ERROR_SUCCESS);
  if (mode == win::_P_WAIT) {
    const int status = waitExitCode(pid);
    // A failed wait keeps its -1; otherwise the channel may widen the status to the whole code.
    const int code = status < 0 ? status : exitCodes.exitCode(status);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - startedAt).count();
    logEvent("run", logged + ", exit code " + std::to_string(code) + format(", %.2f s", seconds));
    return code;
  }
  logEvent("run", logged + ", started as process " + std::to_string(pid) + " (not waited for)");
  // Nobody waits for a started program, yet it must not stay a zombie.
  std::thread([pid] {
    int status;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return static_cast<int>(pid);
}

// Windows rules: blanks separate arguments outside quotes. `a "b c" d\"e` gives {"a", "b c",
// "d"e"}; an empty or all-blank string gives no arguments, and `""` gives one empty one.
std::vector<std::string> commandLineToArgv(std::string_view s) {
  std::vector<std::string> out;
  size_t i = 0;
  const size_t n = s.size();
  auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (true) {
    while (i < n && blank(s[i])) ++i;
    if (i >= n) break;
    std::string arg;
    bool quoted = false;
    // Inside quotes, blanks belong to the argument; the quote state lasts until the closing quote,
    // even across backslash runs.
    while (i < n && (quoted || !blank(s[i]))) {
      if (s[i] == '\\') {
        size_t k = i;
        while (k < n && s[k] == '\\') ++k;
        const size_t count = k - i;
        if (k < n && s[k] == '"') {
          // 2n backslashes and a quote: n backslashes, the quote still counts;
          // 2n+1 backslashes and a quote: n backslashes and a literal quote.
          arg.append(count / 2, '\\');
          if (count % 2) {
            arg += '"';
            ++k;
          }
        } else {
          arg.append(count, '\\');
        }
        i = k;
      } else if (s[i] == '"') {
        if (quoted && i + 1 < n && s[i + 1] == '"') {
          arg += '"';  // "" inside quotes is one literal quote
          i += 2;
        } else {
          quoted = !quoted;
          ++i;
        }
      } else {
        arg += s[i++];
      }
    }
    out.push_back(std::move(arg));
  }
  return out;
}

std::string quoteCommandLineArgument(std::string_view argument) {
  if (!argument.empty() && argument.find_first_of(" \t\"") == std::string_view::npos) return std::string(argument);
  std::string out = "\"";
  size_t backslashes = 0;
  for (char c : argument) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    // Backslashes before a quote are doubled, and the quote is escaped.
    out.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
    backslashes = 0;
    out += c;
  }
  out.append(backslashes * 2, '\\');
  return out + "\"";
}

}  // namespace lv::platform
