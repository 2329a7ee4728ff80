/*
 * Holds small file-system and process helpers: a path's folder, a writability probe, the
 * installer's instance count, existence through find, and a recursive delete guarded by a
 * substring of the path.
 */
#include "app/base/app_utilities.h"

#include <exception>

#include "app/base/installer_constants.h"
#include "platform/processes.h"
#include "platform/text.h"
#include "platform/win_types.h"

namespace lv {

std::string folderOfExecutable(std::string_view exePath) {
  auto sep = exePath.find_last_of("/\\");
  // For example, "C:\a\setup.exe" gives "C:\a", and "setup.exe" comes back whole.
  if (sep == std::string_view::npos) return std::string(exePath);
  return std::string(exePath.substr(0, sep));
}

bool testFolderWritable(platform::Files& files, std::string_view folder) {
  const std::string probe = format("%s\\testFile.txt", std::string(folder));
  if (fileExists(files, probe)) {
    // Setting only the archive attribute drops read-only, so the delete can succeed.
    files.setAttributes(probe, win::FILE_ATTRIBUTE_ARCHIVE);
    files.deleteFile(probe);
  }
  // OPEN_ALWAYS opens an existing file or creates a new one. Writability rests only on whether a
  // valid handle came back.
  bool writable = files.createFile(probe, win::GENERIC_READ | win::GENERIC_WRITE, win::OPEN_ALWAYS).valid();
  if (fileExists(files, probe)) {
    files.setAttributes(probe, win::FILE_ATTRIBUTE_ARCHIVE);
    files.deleteFile(probe);
  }
  return writable;
}

int countInstallerInstances() { return platform::countProcessesNamed(kInstallerExeName); }

bool fileExists(const platform::Files& files, std::string_view path) { return !files.find(path).empty(); }

bool deleteFolderTree(platform::Files& files, std::string_view folder, std::string_view guard) {
  // For example, "C:\ab" (5 characters) is refused. An empty guard is refused too, since it would
  // be found in any path.
  if (folder.size() <= 6 || guard.empty() || folder.find(guard) == std::string_view::npos) return false;
  try {
    const std::string root(folder);
    // A link where the folder should be is removed as a link.
    const auto rootAttributes = files.getAttributes(root);
    // INVALID_FILE_ATTRIBUTES has every bit set, including the reparse bit, so a missing root must
    // be ruled out first.
    if (rootAttributes != win::INVALID_FILE_ATTRIBUTES && (rootAttributes & win::FILE_ATTRIBUTE_REPARSE_POINT)) {
      files.deleteFile(root);
      return true;
    }
    for (const auto& entry : files.find(format("%s\\*.*", root))) {
      if (entry.name == "." || entry.name == "..") continue;
      const std::string path = format("%s/%s", root, entry.name);
      if (entry.attributes & win::FILE_ATTRIBUTE_REPARSE_POINT) {
        files.deleteFile(path);
      } else if (entry.attributes & win::FILE_ATTRIBUTE_DIRECTORY) {
        // Subfolders pass on the same guard. Their paths begin with the root, so they still
        // contain it.
        deleteFolderTree(files, path, guard);
      } else {
        files.setAttributes(path, win::FILE_ATTRIBUTE_ARCHIVE);
        // When deleting the entry as a file fails, it is tried as a directory instead.
        if (!files.deleteFile(path)) files.removeDirectory(path);
      }
    }
    // The result of removing the root is not checked: true means the walk finished without an
    // exception.
    files.removeDirectory(root);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool deleteInstallDataFolder(platform::Files& files, std::string_view appFolder) {
  const std::string path = format("%s\\%s", std::string(appFolder), std::string(kInstallDataFolder));
  if (!fileExists(files, path)) return true;
  // The path serves as its own guard, so only the length check can refuse it.
  return deleteFolderTree(files, path, path);
}

}  // namespace lv
