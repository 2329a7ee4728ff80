#pragma once
// Installer builds kept side by side: every other build of the product found
// beside the running installer is moved into "_LumivantInstallers", the
// builds there are offered by their version labels, and switching moves the
// chosen one beside the running installer and starts it. The welcome page
// and the `installers` and `switch` commands share this.
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/app_context.h"

namespace lv {

inline constexpr const char* kCurrentlyUsedVersion = "Currently used version";
inline constexpr const char* kInstallerNamePrefix = "LumivantVisionSoftware";
inline constexpr const char* kInstallerNameMark = "Installer";
inline constexpr const char* kSwitchNotFoundText = "Error: Unable to switch to the selected installer. Please try again.";
inline constexpr const char* kSwitchMoveFailedText = "Error: Unable to copy the selected installer file. Please try again.";
inline constexpr const char* kSwitchStartFailedFormat = "Unable to launch the selected installer. Error code - %d";
// How long "Please wait..." stays up before the first build is moved away.
inline constexpr std::chrono::milliseconds kGatherNoticeTime{5000};

// Reads the version resource of an executable: 1 with the version
// "%d.%d.%d.%d" and, for a private build, its private-build text; -1 with
// both empty when the file has no readable resource.
int readInstallerVersion(const AppContext& context, std::string_view path, std::string& version,
                         std::string& privateBuild);

// "*.exe" beginning with "LumivantVisionSoftware" and holding "Installer"
// (both case-sensitive).
bool isInstallerFileName(std::string_view name);

// "version (private build)", or the version alone without a private build.
std::string installerLabel(std::string_view version, std::string_view privateBuild);

// The drop-down list's order (CBS_SORT): case-insensitive, then by bytes.
bool installerLabelLess(std::string_view a, std::string_view b);

struct InstallerBuild {
  std::string label;
  std::string path;  // empty for the running installer
  std::string version;
  std::string privateBuild;
  bool running = false;
};

class InstallerBuilds {
 public:
  explicit InstallerBuilds(AppContext& context) : context_(context) {}

  // Moves every other build beside the running installer into the builds
  // folder, never over a file of the same name there. `beforeFirstMove`
  // runs once, before the first move. The number of builds moved.
  int gather(const std::function<void()>& beforeFirstMove = {});

  // The running installer first (its label always with the parentheses, or
  // "Currently used version" when its version cannot be read), then the
  // builds of the folder in the order the folder search returns them.
  // Sets currentVersionLabel.
  std::vector<InstallerBuild> list();
  // The same, ordered as the page's list shows them.
  std::vector<InstallerBuild> sortedList();

  // The first build in the folder whose version and private build equal the
  // label's (ignoring case); nullopt when there is none.
  std::optional<InstallerBuild> findBuild(std::string_view label) const;

  // Moves the build of `label` beside the running installer and, with
  // `start`, starts it. 1 switched (the caller then closes the running
  // installer), 0 for "Currently used version", -1 after the message.
  // `startedPath` receives the moved file's path.
  int switchTo(std::string_view label, bool start, std::string* startedPath = nullptr);

  // "<appPath>\\_LumivantInstallers".
  std::string buildsFolder() const;

  std::string currentVersionLabel = kCurrentlyUsedVersion;

 private:
  std::vector<InstallerBuild> folderBuilds() const;
  bool isRunningExecutable(std::string_view path) const;

  AppContext& context_;
};

}  // namespace lv
