/*
 * Manages demo-profile rows on a catalog tab. build turns each list entry into a ProfileRow and
 * runs detectProfile to see what is on disk. profileRowView and itemState then derive control
 * states and status text from the row. The install, run and uninstall actions each refuse a class
 * name that is not a plain name. Install and uninstall then detect again, so their 1 or -1
 * reflects the disk rather than the steps taken. folders is read in the constructor and again in
 * every build, and rows must be built before any per-row call, since rows.at throws on a bad
 * index.
 */
#include "catalogs/profile_rows.h"

#include "components/main_application.h"
#include "platform/ini_file.h"
#include "platform/text.h"
#include "platform/win_types.h"

namespace lv {

namespace {

// Joins with no separator, as detectProfile does, so profilesFolder is expected to end in one.
std::string profileFolderOf(const CatalogFolders& folders, const ProfileRow& row) {
  return format("%s%s", folders.profilesFolder, row.className);
}

}  // namespace

// Sets installed first and clears the version, so every early return leaves a consistent
// not-installed row with an empty version.
void detectProfile(const AppContext& context, ProfileRow& row, const std::string& profilesFolder) {
  row.installed = true;
  row.installedVersion.clear();
  const std::string profileFile = format("%s%s\\%s", profilesFolder, row.className, kProfileFile);
  const std::string settingsFile = format("%s%s\\%s", profilesFolder, row.className, kProfileSettingsFile);
  // The name check comes first, so a name that is not plain never reaches fileExists; both the
  // profile file and the settings file must exist.
  if (!isPlainName(row.className) || !platform::fileExists(machineFiles(context), profileFile) ||
      !platform::fileExists(machineFiles(context), settingsFile)) {
    row.installed = false;
    return;
  }
  // A settings file without the key gives an empty version; the row then counts as installed, and
  // the upgrade is offered unless the server version is empty too.
  row.installedVersion = platform::getPrivateProfileString(kProfileSettingsSection, kVersionLabelKey, "",
                                                           kIniValueBuffer, machineFiles(context).hostPath(settingsFile));
}

ProfileRowView profileRowView(const ProfileRow& row) {
  ProfileRowView view;
  // For example, name "Demo" with installed version "1.2" gives "Demo 1.2"; this text is only
  // shown when an upgrade is offered.
  const std::string text =
      row.installed && !row.installedVersion.empty() ? format("%s %s", row.name, row.installedVersion) : row.name;
  view.installCaption = kCaptionInstall;
  view.nameLabel = row.name;
  if (row.installed) {
    // Any difference offers the upgrade, an older server version too.
    const bool other = row.installedVersion != row.serverVersion;
    if (other) {
      view.installCaption = kCaptionUpgrade;
      view.nameLabel = text;
    }
    // When the versions match, the caption stays "Install" but is disabled, the plain name is
    // shown, and only Uninstall and Run are active.
    view.installEnabled = other;
    view.uninstallEnabled = true;
    view.runEnabled = true;
  } else {
    // Uninstall and Run keep their false defaults, so a profile that is not installed can only be
    // installed.
    view.installEnabled = true;
  }
  view.versionLabel = row.serverVersion;
  return view;
}

ProfilesTab::ProfilesTab(AppContext& context) : CatalogTab(context, CatalogKind::DemoProfiles) {
  readCatalogFolders(context_, folders);
}

void ProfilesTab::build(std::string_view category, int maxRows) {
  tabCategory = std::string(category);
  readCatalogFolders(context_, folders);
  rows.clear();
  for (const CatalogEntry& e : lineListEntries(maxRows)) {
    // The class name falls back to the name; the row counts as not installed with no version until
    // detectProfile fills it in.
    ProfileRow row{e.name, e.className.empty() ? e.name : e.className, e.url, {}, e.versionLabel, false};
    detectProfile(context_, row, folders.profilesFolder);
    rows.push_back(std::move(row));
  }
}

std::string ProfilesTab::displayName(int row) const { return rows.at(static_cast<size_t>(row)).name; }

CatalogItemState ProfilesTab::itemState(int row) const {
  const ProfileRow& r = rows.at(static_cast<size_t>(row));
  CatalogItemState state{r.name, r.serverVersion, r.installedVersion, r.installed, false, "Not Installed", r.url};
  if (r.installed) {
    // The comparison is exact and case-sensitive, so "1.0A" and "1.0a" read as "Upgrade".
    state.current = r.installedVersion == r.serverVersion;
    state.state = state.current ? "Installed" : "Upgrade";
  }
  return state;
}

void ProfilesTab::detectAll() {
  for (ProfileRow& row : rows) detectProfile(context_, row, folders.profilesFolder);
}

bool ProfilesTab::knowsAction(int action) const {
  return action == kRowActionInstall || action == kRowActionRun || action == kRowActionUninstall;
}

// Any action other than install or run goes to uninstallProfile.
int ProfilesTab::runAction(int row, int action) {
  switch (action) {
    case kRowActionInstall: return installProfile(row);
    case kRowActionRun: return runProfile(row);
    default: return uninstallProfile(row);
  }
}

int ProfilesTab::installProfile(int index) {
  ProfileRow& row = rows.at(static_cast<size_t>(index));
  // The choice between upgrade and install is made from the row's state before the download:
  // installed, with a version that differs from the server's.
  const bool upgrade = profileRowView(row).installCaption == std::string(kCaptionUpgrade);
  // The class name becomes a folder and reaches the main application's
  // command line: anything but a plain name is refused before a download.
  if (!isPlainName(row.className)) {
    showParseMessage();
    return -1;
  }
  const ItemDownload download = downloadCatalogItem(context_, kind_, row.name, row.url, info().category);
  // A parse failure returns at once, without detecting again.
  if (!download.parsed) return -1;
  // If the dialog is cancelled, no disk step runs, but detection still happens, so the result
  // reflects whatever is already installed.
  if (download.dialogResult == win::IDOK) {
    if (!download.archiveExists) {
      context_.messageBox(kProfileInstallFailed, win::MB_OK);
    } else if (!upgrade) {
      // The profiles folder is created only when readContentRoots reports true; extraction is
      // tried in either case.
      if (readContentRoots(context_, folders)) createFolderPath(context_.files(), folders.profilesFolder);
      extract(download.archivePath, folders.profilesFolder, kProfileExtractFailed);
    } else {
      // The question is asked only while a main application instance runs; any answer but yes
      // aborts without detecting again.
      if (main_application::countRunningMainApplications(context_.machine()) > 0 &&
          context_.ask(QuestionId::ProfileUpgradeRunning, kProfileUpgradeRunningQuestion, win::MB_YESNO) !=
              win::IDYES) {
        return -1;
      }
      // Kept in a local until the branch ends, so it spans the upgradeProfile call.
      const auto wait = context_.ui().showPleaseWait();
      main_application::upgradeProfile(context_.machine(), folders.runtimeFolder, profileFolderOf(folders, row),
                                       download.archivePath);
    }
  }
  detectProfile(context_, row, folders.profilesFolder);
  // Success requires the new version to match the server's; for example, an archive that unpacks
  // an older VersionLabel returns -1.
  return row.installed && row.installedVersion == row.serverVersion ? 1 : -1;
}

int ProfilesTab::runProfile(int index) {
  const ProfileRow& row = rows.at(static_cast<size_t>(index));
  // A quote in the class name would end the main application's argument early.
  if (!isPlainName(row.className)) {
    showParseMessage();
    return -1;
  }
  const int result =
      main_application::loadProfile(context_.machine(), folders.runtimeFolder, profileFolderOf(folders, row));
  // A result above 32 counts as launched; anything else is shown with its code.
  if (result > 32) return 1;
  context_.messageBox(format(kProfileLaunchFailedFormat, result), win::MB_OK);
  return -1;
}

int ProfilesTab::uninstallProfile(int index) {
  ProfileRow& row = rows.at(static_cast<size_t>(index));
  // An empty or ".." class name would name the profiles folder itself or
  // what lies above it.
  if (!isPlainName(row.className)) {
    showParseMessage();
    return -1;
  }
  const std::string folder = profileFolderOf(folders, row);
  if (!platform::deleteFolderTree(context_.files(), folder, folder)) {
    context_.messageBox(kUninstallFailed, win::MB_OK);
    return -1;
  }
  detectProfile(context_, row, folders.profilesFolder);
  // Success comes from detecting again: 1 only when the row now reads as not installed.
  return row.installed ? -1 : 1;
}

}  // namespace lv
