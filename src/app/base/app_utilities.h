#pragma once
// Start-up and file-system helpers that every layer uses: the executable's
// folder, the write test, the single-instance count and the guarded delete.
#include <string>
#include <string_view>

#include "platform/files.h"

namespace lv {

// The executable's folder: everything before the last '/' or '\'; a path
// without a separator is taken whole.
std::string folderOfExecutable(std::string_view exePath);

// Creates and removes "<folder>\\testFile.txt"; a read-only left-over probe is
// cleared and removed first. Writable when the file could be created.
bool testFolderWritable(platform::Files& files, std::string_view folder);

// Processes running under the installer's fixed executable name.
int countInstallerInstances();

// A file or folder of exactly that path exists (FindFirstFileA succeeds).
bool fileExists(const platform::Files& files, std::string_view path);

// Deletes `folder` with everything below it, but only when the path is longer
// than six characters and contains `guard` (case-sensitive). Links inside are
// removed, never followed.
bool deleteFolderTree(platform::Files& files, std::string_view folder, std::string_view guard);

// Deletes "<appFolder>\\_LumivantInstallData"; true when it is not there.
bool deleteInstallDataFolder(platform::Files& files, std::string_view appFolder);

}  // namespace lv
