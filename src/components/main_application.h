#pragma once
// What the installer fixes about the vision software's main program: where it
// lies and the arguments it is started with.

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

}  // namespace lv::main_application
