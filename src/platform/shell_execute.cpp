#include "platform/shell_execute.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/last_error.h"
#include "platform/processes.h"
#include "platform/text.h"

namespace fs = std::filesystem;

namespace lv::platform {

namespace {

bool isFolder(const fs::path& p) {
  struct stat st;
  return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// "http://x", "mailto:x": a scheme of two or more characters before ':'.
// One letter before ':' is a drive.
bool isAddress(std::string_view file) {
  auto colon = file.find(':');
  if (colon == std::string_view::npos || colon < 2) return false;
  for (size_t i = 0; i < colon; ++i) {
    char c = file[i];
    bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    bool other = (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
    if (!letter && !(i > 0 && other)) return false;
  }
  return true;
}

fs::path findOnPath(const char* name) {
  const char* path = std::getenv("PATH");
  if (!path) return {};
  for (const auto& dir : split(path, ':')) {
    if (dir.empty()) continue;
    fs::path candidate = fs::path(dir) / name;
    if (::access(candidate.c_str(), X_OK) == 0 && !isFolder(candidate)) return candidate;
  }
  return {};
}

int resultOfLastError() {
  switch (lastError()) {
    case win::ERROR_FILE_NOT_FOUND: return win::SE_ERR_FNF;
    case win::ERROR_PATH_NOT_FOUND:
    case win::ERROR_DIRECTORY: return win::SE_ERR_PNF;
    case win::ERROR_ACCESS_DENIED: return win::SE_ERR_ACCESSDENIED;
    case win::ERROR_NOT_ENOUGH_MEMORY: return win::SE_ERR_OOM;
    case win::ERROR_BAD_EXE_FORMAT: return win::SE_ERR_BAD_FORMAT;
    case win::ERROR_SHARING_VIOLATION: return win::SE_ERR_SHARE;
    // Windows reports causes without a code of their own as 0.
    default: return win::SE_ERR_OUT_OF_RESOURCES;
  }
}

int started(int spawnResult) { return spawnResult > 0 ? kShellExecuteSuccess : resultOfLastError(); }

int openDocument(const Machine& machine, const std::string& target, std::string_view directory) {
  fs::path opener = findOnPath(kDocumentOpener);
  if (opener.empty()) return win::SE_ERR_NOASSOC;
  return started(spawnProcess(machine, win::_P_NOWAIT, opener.string(),
                              {kDocumentOpener, quoteCommandLineArgument(target)}, directory));
}

}  // namespace

int shellExecute(const Machine& machine, std::string_view operation, std::string_view file,
                 std::string_view parameters, std::string_view directory, int /*showCommand*/) {
  if (!operation.empty() && !equalsIgnoreCase(operation, "open")) return win::SE_ERR_NOASSOC;
  if (file.empty()) return win::SE_ERR_FNF;
  if (!directory.empty() && !isFolder(machine.hostPath(directory))) return win::SE_ERR_PNF;
  if (isAddress(file)) return openDocument(machine, std::string(file), directory);

  const fs::path host = machine.hostPath(file);
  struct stat st;
  if (::stat(host.c_str(), &st) != 0) {
    return isFolder(host.parent_path()) ? win::SE_ERR_FNF : win::SE_ERR_PNF;
  }
  if (programKind(host) == ProgramKind::Document) {
    // Windows runs an .exe itself and refuses one that is no program; it is
    // never handed to a viewer.
    if (endsWithIgnoreCase(host.filename().string(), ".exe")) return win::SE_ERR_BAD_FORMAT;
    return openDocument(machine, host.string(), directory);
  }
  // The program sees its own path as argv[0], as a Windows program started
  // by the shell does.
  return started(spawnProcess(machine, win::_P_NOWAIT, file, {std::string(file), std::string(parameters)},
                              directory));
}

}  // namespace lv::platform
