/*
 * Checks the server for a newer installer and fetches it. The constructor makes a private
 * temporary folder that the destructor removes with its contents. checkForNewVersion downloads the
 * upgrade file and release notes into that folder, fills the public strings and publishes the
 * outcome last through the atomic state. showNewVersionDialog and downloadNewInstaller act on that
 * outcome and reread the upgrade file, so they need a finished check. File names and URL prefixes
 * read from the server pass isPlainFileName and isFetchableUrlPrefix before use.
 */
#include "versions/installer_upgrade_info.h"

#include <chrono>
#include <ctime>

#include "actions/machine_component_actions.h"
#include "components/batch_operations.h"
#include "core/download_server.h"
#include "core/installer_constants.h"
#include "engine/http_download.h"
#include "platform/ini_file.h"
#include "platform/shell.h"
#include "platform/text.h"
#include "platform/win_types.h"

namespace lv {

namespace {

// GetPrivateProfileStringA's buffer for every key of the upgrade file.
constexpr std::size_t kValueBuffer = 1024;

bool hasControlCharacter(std::string_view s) {
  // Bytes are read as unsigned, so only 0x00 to 0x1f and 0x7f count; bytes from 0x80 up pass.
  for (unsigned char c : s)
    if (c < 0x20 || c == 0x7f) return true;
  return false;
}

}  // namespace

bool isPlainFileName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  if (hasControlCharacter(name)) return false;
  // The colon also rejects drive forms such as "C:x".
  return name.find_first_of("/\\:") == std::string_view::npos;
}

bool isFetchableUrlPrefix(std::string_view prefix) {
  if (hasControlCharacter(prefix)) return false;
  for (std::string_view scheme : {"http://", "https://"})
    if (startsWithIgnoreCase(prefix, scheme) && prefix.size() > scheme.size()) return true;
  return false;
}

std::string makePrivateTempFolder(platform::Files& files, std::optional<std::string> tempPath) {
  if (!tempPath) {
    tempPath = kTempFolderFallback;
    if (!platform::fileExists(files, *tempPath) && !files.createDirectory(*tempPath)) return {};
  }
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  const int millis =
      static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
  std::tm local{};
  localtime_r(&seconds, &local);
  // Four year digits, two each for month, day, hour, minute and second, and three for milliseconds
  // make the seventeen. The temp path already ends with a separator, so the digits follow it
  // directly.
  std::string folder = format("%s%.4d%.2d%.2d%.2d%.2d%.2d%.3d", *tempPath, local.tm_year + 1900, local.tm_mon + 1,
                              local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, millis);
  if (platform::fileExists(files, folder)) platform::deleteFolderTree(files, folder, folder);
  // A folder that could not be made is no folder to download into.
  return files.createDirectory(folder) ? folder : std::string();
}

nvInstallerUpgradeInfo::nvInstallerUpgradeInfo(const AppContext& context) : context_(context) {
  // An empty tempFolder, when no folder could be made, makes checkForNewVersion and
  // downloadNewInstaller give up at once.
  tempFolder = makePrivateTempFolder(context_.files(), platform::getTempPath(context_.machine()));
}

nvInstallerUpgradeInfo::~nvInstallerUpgradeInfo() {
  if (!tempFolder.empty() && platform::fileExists(context_.files(), tempFolder))
    platform::deleteFolderTree(context_.files(), tempFolder, tempFolder);
}

std::string nvInstallerUpgradeInfo::upgradeInfoPath() const { return format("%s\\%s", tempFolder, kUpgradeInfoFileName); }

std::string nvInstallerUpgradeInfo::readValue(std::string_view key) const {
  return platform::getPrivateProfileString(kUpgradeInfoSection, key, "", kValueBuffer,
                                           context_.machine().hostPath(upgradeInfoPath()));
}

int nvInstallerUpgradeInfo::checkForNewVersion(const std::atomic<bool>& stop) {
  const std::string url =
      format("%s%s", context_.servers.main + download_server::kRepositoryPath, std::string(kUpgradeInfoFileName));
  // Every early return stores noNewVersion first, so once this call ends the state is never
  // notChecked.
  if (tempFolder.empty() || downloadFile(context_, tempFolder, kUpgradeInfoFileName, stop, url) <= 0) {
    state_.store(noNewVersion, std::memory_order_release);
    return kUpgradeInfoNotDownloaded;
  }
  const std::string name = platform::fileExists(context_.files(), upgradeInfoPath()) ? readValue("LatestVersionName") : "";
  // No name, or the running application's own title, means nothing newer is published.
  if (name.empty() || name == kApplicationTitle) {
    state_.store(noNewVersion, std::memory_order_release);
    return kNoNewerInstaller;
  }
  const std::string number = readValue("LatestVersionNumber");
  const std::string notesName = readValue("ReleaseNotesFileName");
  const std::string notesPrefix = readValue("ReleaseNotesFilePath");
  // The names come from the server: only a plain name in our folder, only
  // an http URL.
  if (!isPlainFileName(notesName) || !isFetchableUrlPrefix(notesPrefix) ||
      downloadFile(context_, tempFolder, notesName, stop, format("%s%s", notesPrefix, notesName)) <= 0) {
    state_.store(noNewVersion, std::memory_order_release);
    return kReleaseNotesNotDownloaded;
  }
  // The strings are all written before the release store below, so a reader that sees
  // newVersionFound through state() sees them complete.
  releaseNotesPath = format("%s\\%s", tempFolder, notesName);
  currentVersionName = kApplicationTitle;
  latestVersionName = name;
  latestVersionNumber = number;
  state_.store(newVersionFound, std::memory_order_release);
  return 1;
}

int nvInstallerUpgradeInfo::showNewVersionDialog(const DialogRunner& runDialog) {
  if (state() != newVersionFound) {
    context_.messageBox(kUnableToDownloadNewVersionText, win::MB_OK);
    return -1;
  }
  // Without its release notes the dialog closes at once, as with Ignore.
  const bool download = platform::fileExists(context_.files(), releaseNotesPath) && runDialog && runDialog(*this);
  // An empty runDialog counts as no Download; the result is 1 whatever the download gives.
  if (download) downloadNewInstaller();
  return 1;
}

bool nvInstallerUpgradeInfo::downloadNewInstaller(const std::optional<std::string>& chosenFolder) {
  // The upgrade file is read again, so this needs a check that downloaded it and a tempFolder
  // still in place.
  if (tempFolder.empty() || !platform::fileExists(context_.files(), upgradeInfoPath())) return false;
  const std::string fileName = readValue("InstallerFileName");
  const std::string prefix = readValue("InstallerFilePath");
  const std::string number = readValue("LatestVersionNumber");
  if (!isPlainFileName(fileName) || !isFetchableUrlPrefix(prefix)) return false;

  // Only _LumivantInstallers is listed by the welcome page.
  const bool intoInstallersFolder = !chosenFolder && context_.canWriteAppFolder;
  // A folder passed by the caller comes first, then the builds folder when the application folder
  // is writable, then the user's choice; a cancelled or empty choice ends with false.
  std::string folder;
  if (chosenFolder) {
    folder = *chosenFolder;
  } else if (intoInstallersFolder) {
    folder = format("%s\\%s", context_.appPath, std::string(kNewInstallersFolder));
  } else {
    auto chosen = context_.ui().browseForFolder(kSelectDownloadDirectoryTitle);
    if (!chosen || chosen->empty()) return false;
    folder = *chosen;
  }

  nvInstallManagerBase table;
  // A one-record table sends the installer through the same batch download as components, into the
  // chosen folder.
  table.fill({ComponentRecord("New Version Installer", format("%s%s", prefix, fileName), fileName, "", folder, false, 0,
                              false, makeSink(), makeSink(), makeSink(), "Installer Application")});
  MachineComponentActions actions(context_);
  BatchOperations batch(context_, actions);
  bool ignoreAll = false;
  if (batch.downloadAll(table, false, &ignoreAll) < 1) return false;
  // An ignored failure leaves no file: that is no success to announce.
  if (!platform::fileExists(context_.files(), downloadPathsFor(folder, fileName).target)) return false;

  if (refreshActivePage) refreshActivePage();
  // The file's path is shown in one style, a host path or a Windows path,
  // never the folder in one and its separator in the other.
  const std::string shown = platform::userVisiblePath(folder);
  std::string text = intoInstallersFolder ? format(kNewInstallerDownloadedFormat, number, shown, fileName, number)
                                          : format(kNewInstallerDownloadedElsewhereFormat, number, shown, fileName);
  // The formats join folder and file name with a backslash; the first such joined text is replaced
  // by its user-visible form.
  const std::string mixed = shown + "\\" + fileName;
  if (const auto at = text.find(mixed); at != std::string::npos)
    text.replace(at, mixed.size(), platform::userVisiblePath(mixed));
  context_.messageBox(text, win::MB_OK);
  return true;
}

}  // namespace lv
