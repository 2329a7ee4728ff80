/*
 * Writes timestamped single-line events to this run's log file and, when LUMIVANT_LOG names one,
 * to a second target (a file, or stderr). The run log lives in a process-wide RunLog guarded by a
 * mutex. openRunLog opens it and exports its path in kRunLogVariable, so child processes append to
 * the same file; otherwise the first logEvent picks up an inherited path from that variable.
 * createRunLog makes a new, uniquely named file and prunes older ones. recordLastRunLog and
 * lastRunLog store and read the latest path in a "last-run" file.
 */
#include "platform/log.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <string>
#include <vector>

#include "platform/atomic_file.h"

namespace fs = std::filesystem;

namespace lv::platform {

namespace {

constexpr std::string_view kRunLogPrefix = "installer-";
constexpr std::string_view kRunLogSuffix = ".log";
constexpr const char* kLastRunFile = "last-run";

struct RunLog {
  std::mutex mutex;
  bool looked = false;  // $LUMIVANT_RUN_LOG was looked at
  // -1 means no run log is open; file stays empty until one is.
  int fd = -1;
  fs::path file;
};

RunLog& runLog() {
  static RunLog* log = new RunLog;  // never destroyed: threads may log while the program ends
  return *log;
}

// O_APPEND sends each write to the current end, so processes sharing the file do not overwrite
// each other's lines.
int openAppending(const fs::path& file) { return ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644); }

bool writeWhole(int fd, const std::string& line) {
  // True only when one write call took the whole line; a short write is not retried.
  return ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
}

std::string timestamp() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  const auto millis =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm local{};
  ::localtime_r(&seconds, &local);
  char text[40];
  const size_t n = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  // The milliseconds come from the same instant as the seconds and are appended at n, for example
  // ".007" for 7 ms.
  std::snprintf(text + n, sizeof text - n, ".%03d", static_cast<int>(millis));
  return text;
}

// A run log's name split into its time and its counter, for sorting: the
// counter of "installer-20261213-074925-2.log" is 2, of the plain name 1.
struct RunLogName {
  std::string time;
  int counter = 1;
  fs::path path;
};

std::optional<RunLogName> parseRunLogName(const fs::path& path) {
  const std::string name = path.filename().string();
  constexpr size_t kTimeLength = 15;  // YYYYMMDD-HHMMSS
  if (!name.starts_with(kRunLogPrefix) || !name.ends_with(kRunLogSuffix)) return std::nullopt;
  // The middle must be exactly 15 characters, or 15 followed by '-' and 1 to 6 digits; the
  // six-digit cap keeps stoi in range. The time part itself is not checked for digits.
  const std::string middle = name.substr(kRunLogPrefix.size(), name.size() - kRunLogPrefix.size() - kRunLogSuffix.size());
  if (middle.size() < kTimeLength) return std::nullopt;
  RunLogName parsed{middle.substr(0, kTimeLength), 1, path};
  if (middle.size() > kTimeLength) {
    if (middle[kTimeLength] != '-') return std::nullopt;
    const std::string digits = middle.substr(kTimeLength + 1);
    if (digits.empty() || digits.size() > 6 || digits.find_first_not_of("0123456789") != std::string::npos) {
      return std::nullopt;
    }
    parsed.counter = std::stoi(digits);
  }
  return parsed;
}

void removeOldRunLogs(const fs::path& folder, int keep) {
  std::vector<RunLogName> logs;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    if (auto parsed = parseRunLogName(entry.path()); parsed && entry.is_regular_file(ec)) logs.push_back(*parsed);
  }
  if (static_cast<int>(logs.size()) <= keep) return;
  std::sort(logs.begin(), logs.end(), [](const RunLogName& a, const RunLogName& b) {
    // Fixed-width time text sorts correctly as text; the counter compares as a number, so 10 comes
    // after 9.
    return a.time != b.time ? a.time < b.time : a.counter < b.counter;
  });
  // The oldest entries go: with 7 logs and keep 5, indexes 0 and 1 are removed. Failures are
  // ignored through ec.
  for (size_t i = 0; i + keep < logs.size(); ++i) fs::remove(logs[i].path, ec);
}

}  // namespace

void logEvent(std::string_view category, std::string_view text) {
  std::string line = timestamp() + " [" + std::to_string(::getpid()) + "] " + std::string(category) + ": ";
  // Newlines in the text become spaces so each event stays one line; the category is not filtered.
  for (char c : text) line += (c == '\n') ? ' ' : c;
  line += '\n';

  RunLog& log = runLog();
  {
    std::lock_guard lock(log.mutex);
    // The environment is read once per process, and only when no run log is already open.
    if (!log.looked) {
      log.looked = true;
      if (const char* inherited = std::getenv(kRunLogVariable); inherited && *inherited && log.fd < 0) {
        log.fd = openAppending(inherited);
        if (log.fd >= 0) log.file = inherited;
      }
    }
    // The write happens under the lock, so lines from different threads do not interleave.
    if (log.fd >= 0) writeWhole(log.fd, line);
  }

  // LUMIVANT_LOG is read on every call, and the file is opened and closed for each event, outside
  // the lock.
  const char* target = std::getenv("LUMIVANT_LOG");
  if (!target || !*target) return;
  const bool toStderr = std::string_view(target) == "stderr";
  const int fd = toStderr ? STDERR_FILENO : openAppending(target);
  if (fd < 0) return;
  writeWhole(fd, line);
  if (!toStderr) ::close(fd);
}

fs::path runLogFolder(const fs::path& machineRoot) { return machineRoot / "logs"; }

fs::path createRunLog(const fs::path& folder, int keep) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  fs::path created;
  // Runs started in the same second each get a file of their own.
  for (int counter = 1; counter < 1000 && created.empty(); ++counter) {
    const std::string name = std::string(kRunLogPrefix) + stamp +
                             (counter > 1 ? "-" + std::to_string(counter) : std::string()) +
                             std::string(kRunLogSuffix);
    const fs::path candidate = folder / name;
    const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0) {
      ::close(fd);
      created = candidate;
    } else if (errno != EEXIST) {
      return {};
    }
  }
  // Pruning happens only after a file was made, and the new file counts toward keep.
  if (!created.empty()) removeOldRunLogs(folder, keep);
  return created;
}

bool openRunLog(const fs::path& file) {
  std::error_code ec;
  // Made absolute so that a child with another working directory still finds the file through the
  // exported variable.
  const fs::path whole = fs::absolute(file, ec);
  if (ec) return false;
  if (whole.has_parent_path()) fs::create_directories(whole.parent_path(), ec);
  const int fd = openAppending(whole);
  if (fd < 0) return false;
  RunLog& log = runLog();
  std::lock_guard lock(log.mutex);
  // An earlier run log is closed and replaced.
  if (log.fd >= 0) ::close(log.fd);
  log.fd = fd;
  log.file = whole;
  // Set so that logEvent does not open the inherited path on top of this one.
  log.looked = true;
  ::setenv(kRunLogVariable, whole.c_str(), 1);
  return true;
}

fs::path runLogFile() {
  RunLog& log = runLog();
  std::lock_guard lock(log.mutex);
  return log.file;
}

void recordLastRunLog(const fs::path& machineRoot, const fs::path& file) {
  std::error_code ec;
  fs::create_directories(runLogFolder(machineRoot), ec);
  // Replaced atomically, so lastRunLog reads either the old path or the new one.
  writeFileAtomically(runLogFolder(machineRoot) / kLastRunFile, file.string() + "\n");
}

std::optional<fs::path> lastRunLog(const fs::path& machineRoot) {
  std::FILE* f = std::fopen((runLogFolder(machineRoot) / kLastRunFile).c_str(), "r");
  if (!f) return std::nullopt;
  std::string text;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, n);
  std::fclose(f);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  if (text.empty()) return std::nullopt;
  return fs::path(text);
}

std::string logQuoted(std::string_view text) {
  // Text with no blanks, quotes or backslashes stays bare; otherwise it is wrapped in quotes with
  // a backslash before each " and \, so empty text gives "".
  if (!text.empty() && text.find_first_of(" \t\"\\") == std::string_view::npos) return std::string(text);
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

}  // namespace lv::platform
