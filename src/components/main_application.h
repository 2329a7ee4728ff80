#pragma once
// What the installer fixes about the vision software's main program and the
// one place that starts it: plainly (the installation-complete page), with
// a profile to load (demo profiles, tutorials), or to upgrade a profile.
#include <string>
#include <string_view>

#include "platform/machine.h"

namespace lv::main_application {

inline constexpr const char* kExecutableName = "Lumivant.exe";
// HKLM key of the runtime, formatted with kRuntimeProduct; its "InstallPath"
// ends with a backslash, so the program path is "%sLumivant.exe".
inline constexpr const char* kRuntimeKeyFormat = "SOFTWARE\\NORVANTA AS\\%s";
inline constexpr const char* kRuntimeProduct = "Lumivant 9.3.0.526 Runtime";
inline constexpr const char* kInstallPathValue = "InstallPath";
inline constexpr const char* kProgramPathFormat = "%sLumivant.exe";
// Load a profile: one parameter, the whole of it in double quotes.
inline constexpr const char* kLoadProfileArgument = "\"System=%s\"";
// Upgrade a profile: two quoted parts joined by one blank.
inline constexpr const char* kUpgradeProfileArgument = "\"SYSTEM=%s\" \"UPGRADE=%s\"";

// A product's "InstallPath" under "SOFTWARE\\NORVANTA AS\\<product>" into
// `folder` (260-byte buffer; empty when the value is missing); left as it was
// when the key cannot be opened.
void readInstallPath(const platform::Machine& machine, std::string_view product, std::string& folder);
// The runtime's "InstallPath" into `runtimeFolder` (260-byte buffer; empty
// when the value is missing); left as it was when the key cannot be opened.
void readRuntimeFolder(const platform::Machine& machine, std::string& runtimeFolder);
// runtimeFolder + "Lumivant.exe".
std::string programPath(std::string_view runtimeFolder);

// ShellExecuteA "open" without parameters in the runtime folder: the shell's result.
int start(const platform::Machine& machine, std::string_view runtimeFolder);
// ShellExecuteA "open" with "\"System=<profileFolder>\"" in the runtime
// folder; the system does not wait. The shell's result (above 32 success).
int loadProfile(const platform::Machine& machine, std::string_view runtimeFolder, std::string_view profileFolder);
// _spawnl(_P_WAIT) with "\"SYSTEM=<profileFolder>\" \"UPGRADE=<archive>\"" as
// its one argument; waits for the program to end. The exit code is not
// looked at; -1 when it could not be started.
int upgradeProfile(const platform::Machine& machine, std::string_view runtimeFolder, std::string_view profileFolder,
                   std::string_view archivePath);
// Running processes of this machine whose program file is "Lumivant.exe"
// (ignoring case). Programs of other machines belong to other computers.
int countRunningMainApplications(const platform::Machine& machine);

}  // namespace lv::main_application
