/*
 * Holds the start-up checks shared by front ends: finding the executable's folder, probing that
 * folder for write access, and counting installer processes that act on the same machine folder.
 * For the count it reads each process's command line, environment and working folder to find its
 * machine, then compares canonical paths.
 */
#include "core/start_up.h"

#include <exception>

#include "core/installer_constants.h"
#include "platform/processes.h"
#include "platform/text.h"
#include "platform/win_types.h"

namespace lv {

std::string folderOfExecutable(std::string_view exePath) {
  auto sep = exePath.find_last_of("/\\");
  // C:\Apps\setup.exe gives C:\Apps, and setup.exe alone is returned unchanged.
  if (sep == std::string_view::npos) return std::string(exePath);
  return std::string(exePath.substr(0, sep));
}

bool testFolderWritable(platform::Files& files, std::string_view folder) {
  const std::string probe = format("%s\\testFile.txt", std::string(folder));
  if (fileExists(files, probe)) {
    // Setting only the archive attribute drops a read-only flag, so the delete can succeed; a
    // read-only left-over would make the read-write open fail.
    files.setAttributes(probe, win::FILE_ATTRIBUTE_ARCHIVE);
    files.deleteFile(probe);
  }
  bool writable = files.createFile(probe, win::GENERIC_READ | win::GENERIC_WRITE, win::OPEN_ALWAYS).valid();
  if (fileExists(files, probe)) {
    files.setAttributes(probe, win::FILE_ATTRIBUTE_ARCHIVE);
    files.deleteFile(probe);
  }
  return writable;
}

std::filesystem::path machineOfProcess(int pid) {
  namespace fs = std::filesystem;
  const std::vector<std::string> args = platform::processArguments(pid);
  if (args.empty()) return {};
  fs::path machine;
  // Index 0 is the program itself. The first of "--machine X" or "--machine=X" wins, and a
  // trailing "--machine" with no value is ignored.
  for (size_t i = 1; i < args.size() && machine.empty(); ++i) {
    if (args[i] == "--machine" && i + 1 < args.size()) machine = args[i + 1];
    if (args[i].starts_with("--machine=")) machine = args[i].substr(std::string_view("--machine=").size());
  }
  if (machine.empty()) machine = platform::Machine::defaultLocation(platform::processEnvironment(pid));
  if (machine.is_relative()) machine = platform::processWorkingFolder(pid) / machine;
  std::error_code ec;
  const fs::path canonical = fs::weakly_canonical(machine, ec);
  // When canonicalizing fails, the lexically normalized path is returned instead.
  return ec ? machine.lexically_normal() : canonical;
}

int countInstallerInstances(const platform::Machine& machine) {
  return countMachineProcessesNamed(machine, kInstallerExeName);
}

int countMachineProcessesNamed(const platform::Machine& machine, std::string_view baseName) {
  std::error_code ec;
  const std::filesystem::path ours = std::filesystem::weakly_canonical(machine.root(), ec);
  int count = 0;
  for (const platform::ProcessEntry& p : platform::enumerateProcesses()) {
    // Our root is canonicalized the same way as each process's machine, so differently written
    // paths to one folder match.
    if (equalsIgnoreCase(p.baseName, baseName) && machineOfProcess(p.pid) == (ec ? machine.root() : ours)) {
      ++count;
    }
  }
  return count;
}

bool resolveAppPath(AppContext& context, const std::string& exePath) {
  context.exePath = exePath;
  if (exePath.empty()) {
    context.messageBox(kNoAppPathMessage, win::MB_OK);
    context.appPath.clear();
    return false;
  }
  context.appPath = folderOfExecutable(exePath);
  return true;
}

void prepareAppContext(AppContext& context, const std::string& exePath) {
  resolveAppPath(context, exePath);
  context.canWriteAppFolder = testFolderWritable(context.files(), context.appPath);
}

bool mayStart(const AppContext& context) {
  // The running installer is one of the counted processes, so a count of two or more means another
  // one is running.
  if (countInstallerInstances(context.machine()) < 2) return true;
  context.messageBox(kSecondInstanceMessage, win::MB_OK);
  return false;
}

bool deleteInstallDataFolder(platform::Files& files, std::string_view appFolder) {
  const std::string path = format("%s\\%s", std::string(appFolder), std::string(kInstallDataFolder));
  // A missing folder counts as deleted.
  if (!fileExists(files, path)) return true;
  return deleteFolderTree(files, path, path);
}

}  // namespace lv
