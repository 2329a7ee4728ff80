#pragma once
// The texts by which a record reports its state and its current action.
#include <string>

namespace lv {

namespace state_text {
inline constexpr const char* kInstalled = "Installed";
inline constexpr const char* kNotInstalled = "Not Installed";
inline constexpr const char* kVersionMismatch = "Version Mismatch";
inline constexpr const char* kMultipleVersions = "Multiple Versions";
inline constexpr const char* kReinstallNeeded = "Reinstall Needed";
inline constexpr const char* kIncompleteModule = "Incomplete Module";
}  // namespace state_text

namespace action_text {
inline constexpr const char* kPending = "Pending";
inline constexpr const char* kInstalling = "Installing...";
inline constexpr const char* kOk = "Ok";
inline constexpr const char* kFailed = "Failed";
inline constexpr const char* kUninstalling = "Uninstalling...";
inline constexpr const char* kUninstallError = "Uninstall Error";
inline constexpr const char* kDownloading = "Downloading...";
inline constexpr const char* kDownloaded = "Downloaded";
inline constexpr const char* kDownloadError = "Download Error";
}  // namespace action_text

// True for the four broken states: present, but in need of repair.
bool isBrokenState(const std::string& stateText);

}  // namespace lv
