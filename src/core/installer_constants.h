#pragma once
// Texts and names fixed for this installer build.

namespace lv {

// Caption of the program's own message boxes and of the wizard.
inline constexpr const char* kApplicationTitle = "Lumivant Vision Software 9.3.0.526 Installer";
// The release this build installs (second value of the welcome title).
inline constexpr const char* kProductTitle = "Lumivant Vision Software 9.3.0.526";
// The executable name that the single-instance rule counts. A copy of the
// installer under another file name is never counted.
inline constexpr const char* kInstallerExeName = "LumivantVisionSoftware_9_3_0_526_Installer_120825.exe";
// The framework's registry root.
inline constexpr const char* kRegistryRoot = "Local AppWizard-Generated Applications";
// The download cache beside the executable.
inline constexpr const char* kInstallDataFolder = "_LumivantInstallData";

inline constexpr const char* kNoAppPathMessage =
    "Unexpected Error. Unable to get the application path.\nSome of the features may not be available.";
inline constexpr const char* kSecondInstanceMessage =
    "Error: Another instance of the installer is already running. Unable to load the second instance.\n\n"
    "Please close all other instances of the installer application and try again.\n\n";

}  // namespace lv
