#pragma once
// The record of a newer installer build published on the server. Created
// with a private temporary folder at start; the sheet's worker fills it once
// (checkForNewVersion), the user-interface thread only reads it afterwards.
#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/app_context.h"

namespace lv {

inline constexpr const char* kUpgradeInfoFileName = "526UpgradeInfo.ini.txt";
inline constexpr const char* kUpgradeInfoSection = "Version Upgrade Info";
inline constexpr const char* kNewInstallersFolder = "_LumivantInstallers";
inline constexpr const char* kSelectDownloadDirectoryTitle = "Select Download Directory";
inline constexpr const char* kUnableToDownloadNewVersionText = "Unable to download new version. Please try again";
inline constexpr const char* kNewInstallerDownloadedFormat =
    "Successfully downloaded the new installer version %s.\n%s\\%s\n\nPlease go to the 'Home' page of this wizard "
    "and select the new installer version %s to switch to the new installer.";
inline constexpr const char* kNewInstallerDownloadedElsewhereFormat =
    "Successfully downloaded the new installer version %s.\n%s\\%s";
inline constexpr const char* kTempFolderFallback = "C:\\temp\\";
// The welcome page's link once a newer build is known.
inline constexpr const char* kNewVersionLinkFormat = "New Installer Version %s Available";

// Results of checkForNewVersion.
inline constexpr int kUpgradeInfoNotDownloaded = -7880;
inline constexpr int kNoNewerInstaller = -7881;
inline constexpr int kReleaseNotesNotDownloaded = -7882;

// A name from the server that may become a file in a folder of ours: no
// separator, no drive, not "." or "..", no control character.
bool isPlainFileName(std::string_view name);
// A URL prefix from the server that may be fetched: http or https, nothing
// that would end the request line.
bool isFetchableUrlPrefix(std::string_view prefix);

// The private folder inside `tempPath` (which ends with a separator), named
// after the local time with seventeen digits. Without a temporary path the
// fallback folder is used (created when missing). An old folder of the same
// name goes first. Empty when no folder can be had.
std::string makePrivateTempFolder(platform::Files& files, std::optional<std::string> tempPath);

class nvInstallerUpgradeInfo {
 public:
  enum State { notChecked = 0, noNewVersion = 1, newVersionFound = 2 };
  static constexpr int kNewerAvailable = newVersionFound;

  // Creates `tempFolder`. The context is kept as a copy: the worker that
  // fills the record may outlive the sheet.
  explicit nvInstallerUpgradeInfo(const AppContext& context);
  // Deletes `tempFolder` with everything in it.
  ~nvInstallerUpgradeInfo();
  nvInstallerUpgradeInfo(const nvInstallerUpgradeInfo&) = delete;
  nvInstallerUpgradeInfo& operator=(const nvInstallerUpgradeInfo&) = delete;

  // Read by the user-interface thread at any activation, also while the
  // worker still checks: the strings are complete once this says found.
  int state() const { return state_.load(std::memory_order_acquire); }
  // Where the release notes lie on the host, for a reader outside the machine.
  std::string releaseNotesHostPath() const { return context_.machine().hostPath(releaseNotesPath).string(); }

  // The one check (the sheet's worker); `stop` aborts its downloads.
  int checkForNewVersion(const std::atomic<bool>& stop);

  // Runs the dialog on the release notes and the two version names; true
  // when the user chose Download.
  using DialogRunner = std::function<bool(const nvInstallerUpgradeInfo&)>;
  // 1 after the dialog, -1 (with the message) when nothing newer is known.
  int showNewVersionDialog(const DialogRunner& runDialog);
  // `chosenFolder`: the target folder chosen beforehand (the command line's);
  // without one, _LumivantInstallers or the user's choice.
  bool downloadNewInstaller(const std::optional<std::string>& chosenFolder = std::nullopt);

  // Asks the sheet to activate its current page again (the welcome page's
  // list then shows the new file); set by the sheet's owner.
  std::function<void()> refreshActivePage;

  std::string latestVersionNumber;
  std::string tempFolder;
  std::string releaseNotesPath;
  std::string currentVersionName;
  std::string latestVersionName;

 private:
  std::string upgradeInfoPath() const;
  std::string readValue(std::string_view key) const;

  AppContext context_;
  std::atomic<int> state_{notChecked};
};

}  // namespace lv
