#pragma once
// The start-up rules every front end follows: the executable's folder, the
// write test of that folder, the single-instance rule. The wizard's
// application object and the commands both call them; a command never builds
// the application object.
#include <string>
#include <string_view>

#include "core/app_context.h"
#include "platform/files.h"

namespace lv {

// The executable's folder: everything before the last '/' or '\'; a path
// without a separator is taken whole.
std::string folderOfExecutable(std::string_view exePath);

// Creates and removes "<folder>\\testFile.txt"; a read-only left-over probe is
// cleared and removed first. Writable when the file could be created.
bool testFolderWritable(platform::Files& files, std::string_view folder);

// Processes running under the installer's fixed executable name that act on
// `machine`: each machine is a computer of its own, so installers of other
// machines (other folders, other users) do not count.
int countInstallerInstances(const platform::Machine& machine);
// Processes of that executable base name (ignoring case) that act on `machine`.
int countMachineProcessesNamed(const platform::Machine& machine, std::string_view baseName);

// The machine a running installer acts on, from what it was started with:
// --machine, else $LUMIVANT_MACHINE, else the default place. Empty when the
// process cannot be read.
std::filesystem::path machineOfProcess(int pid);

// Fills the context's executable path and folder. Without an executable path
// the folder stays empty and the user is told that some features may not be
// available; false then.
bool resolveAppPath(AppContext& context, const std::string& exePath);

// The application's start: the executable's folder, then whether the cache
// beside it can be written.
void prepareAppContext(AppContext& context, const std::string& exePath);

// False, after telling the user, when another installer of this file name
// runs on the context's machine (the running one counts itself).
bool mayStart(const AppContext& context);

// Deletes "<appFolder>\\_LumivantInstallData"; true when it is not there.
bool deleteInstallDataFolder(platform::Files& files, std::string_view appFolder);

}  // namespace lv
