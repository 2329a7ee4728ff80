#include "core/start_up.h"

#include <exception>

#include "core/installer_constants.h"
#include "platform/processes.h"
#include "platform/text.h"
#include "platform/win_types.h"

namespace lv {

std::string folderOfExecutable(std::string_view exePath) {
  auto sep = exePath.find_last_of("/\\");
  if (sep == std::string_view::npos) return std::string(exePath);
  return std::string(exePath.substr(0, sep));
}

bool testFolderWritable(platform::Files& files, std::string_view folder) {
  const std::string probe = format("%s\\testFile.txt", std::string(folder));
  if (fileExists(files, probe)) {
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

int countInstallerInstances() { return platform::countProcessesNamed(kInstallerExeName); }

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
  if (countInstallerInstances() < 2) return true;
  context.messageBox(kSecondInstanceMessage, win::MB_OK);
  return false;
}

bool deleteInstallDataFolder(platform::Files& files, std::string_view appFolder) {
  const std::string path = format("%s\\%s", std::string(appFolder), std::string(kInstallDataFolder));
  if (!fileExists(files, path)) return true;
  return deleteFolderTree(files, path, path);
}

}  // namespace lv
