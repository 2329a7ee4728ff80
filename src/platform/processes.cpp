#include "platform/processes.h"

#include <dirent.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/text.h"

namespace lv::platform {

namespace {

std::string readLink(const std::string& path) {
  std::string buf(4096, '\0');
  ssize_t n = ::readlink(path.c_str(), buf.data(), buf.size());
  if (n <= 0) return {};
  buf.resize(static_cast<size_t>(n));
  return buf;
}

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

int countProcessesNamed(std::string_view baseName) {
  int count = 0;
  for (const auto& p : enumerateProcesses()) {
    if (equalsIgnoreCase(p.baseName, baseName)) ++count;
  }
  return count;
}

std::string currentExecutablePath() { return readLink("/proc/self/exe"); }

}  // namespace lv::platform
