/*
 * Manages tutorial rows read straight from the list sections of the tab. A tutorial counts as
 * installed when its profile's kProfileFile and its PDF both exist under the catalog folders.
 * Install extracts the downloaded archive into the tutorial's own folder, then extracts the
 * profile archive found inside it into the profiles folder. Run loads that profile through the
 * main application, and remove deletes the profile folder and then the tutorial folder. Every
 * action checks plainNames first. Install and remove end with detectAll and report what the disk
 * then shows.
 */
#include "catalogs/tutorial_rows.h"

#include "catalogs/profile_rows.h"
#include "components/main_application.h"
#include "platform/shell_execute.h"
#include "platform/text.h"
#include "platform/win_types.h"

namespace lv {

namespace {

// Shared by the view and itemState, so both show the same status text.
constexpr const char* kInstalled = "Installed";
constexpr const char* kNotInstalled = "Not Installed";

// Every list value of a tutorial that becomes a path.
bool plainNames(const TutorialRow& row) {
  return isPlainName(row.name) && isPlainName(row.profileName) && isPlainName(row.profileZip) &&
         isPlainName(row.pdfName);
}

std::string tutorialFolderOf(const CatalogFolders& folders, const TutorialRow& row) {
  return format("%s%s", folders.tutorialsFolder, row.name);
}
std::string profileFolderOf(const CatalogFolders& folders, const TutorialRow& row) {
  return format("%s%s", folders.profilesFolder, row.profileName);
}
std::string pdfPathOf(const CatalogFolders& folders, const TutorialRow& row) {
  return format("%s%s\\%s", folders.tutorialsFolder, row.name, row.pdfName);
}

}  // namespace

bool detectTutorial(const AppContext& context, const TutorialRow& row, const CatalogFolders& folders) {
  // A row whose names are not plain counts as not installed and is never looked up on disk.
  if (!plainNames(row)) return false;
  const std::string profileFile = format("%s%s\\%s", folders.profilesFolder, row.profileName, kProfileFile);
  // Only the profile file and the PDF are required; unlike detectProfile, the settings file is not
  // checked.
  return platform::fileExists(machineFiles(context), profileFile) &&
         platform::fileExists(machineFiles(context), pdfPathOf(folders, row));
}

TutorialRowView tutorialRowView(const TutorialRow& row) {
  TutorialRowView view;
  view.captionLabel = row.caption;
  view.statusLabel = row.installed ? kInstalled : kNotInstalled;
  view.installEnabled = !row.installed;
  // Remove, Run and the PDF button follow installed together; Install is the opposite.
  view.removeEnabled = view.runEnabled = view.pdfEnabled = row.installed;
  return view;
}

TutorialsTab::TutorialsTab(AppContext& context) : CatalogTab(context, CatalogKind::Tutorials) {
  readCatalogFolders(context_, folders);
}

void TutorialsTab::build(std::string_view category, int maxRows) {
  tabCategory = std::string(category);
  readCatalogFolders(context_, folders);
  rows.clear();
  const IniList list(context_, catalogListPath(context_, kind_));
  const int cap = rowCap(maxRows);
  for (size_t i = 0; i < list.sectionNames().size(); ++i) {
    if (!sectionInTab(list.sectionNames()[i], tabCategory)) continue;
    // This uses break rather than continue: the cap counts all rows pushed so far, so the first
    // section past the cap ends the build.
    if (cap > 0 && rowCount() >= cap) break;
    TutorialRow row;
    row.caption = list.value(i, "Caption");
    row.name = list.value(i, "Name");
    // The name falls back to the caption when empty; the caption stays the display text.
    if (row.name.empty()) row.name = row.caption;
    row.profileName = list.value(i, "ProfileName");
    row.profileZip = list.value(i, "ProfileZIP");
    row.url = list.value(i, "URL");
    row.pdfName = list.value(i, "PDFName");
    rows.push_back(std::move(row));
  }
  // Detection runs once after all rows are pushed, rather than row by row as the profile and
  // template tabs do.
  detectAll();
}

std::string TutorialsTab::displayName(int row) const { return rows.at(static_cast<size_t>(row)).caption; }

CatalogItemState TutorialsTab::itemState(int row) const {
  const TutorialRow& r = rows.at(static_cast<size_t>(row));
  // A tutorial is current exactly when it is installed; it has no version to compare.
  return {r.caption, {}, {}, r.installed, r.installed, r.installed ? kInstalled : kNotInstalled, r.url};
}

void TutorialsTab::detectAll() {
  for (TutorialRow& row : rows) row.installed = detectTutorial(context_, row, folders);
}

bool TutorialsTab::knowsAction(int action) const {
  return action == kRowActionInstall || action == kRowActionRun || action == kRowActionUninstall ||
         action == kRowActionOpenPdf;
}

int TutorialsTab::runAction(int row, int action) {
  switch (action) {
    case kRowActionInstall: return installTutorial(row);
    case kRowActionRun: return runTutorialProfile(row);
    case kRowActionUninstall: return removeTutorial(row);
    // Any action other than install, run or uninstall goes to openTutorialPdf.
    default: return openTutorialPdf(row);
  }
}

int TutorialsTab::installTutorial(int index) {
  // A name that is no plain name would unpack or delete outside the roots.
  if (!plainNames(rows.at(static_cast<size_t>(index)))) {
    showParseMessage();
    return -1;
  }
  // A copy; the result below is read back from rows.at(index) after detectAll has updated it.
  const TutorialRow row = rows.at(static_cast<size_t>(index));
  const ItemDownload download = downloadCatalogItem(context_, kind_, row.caption, row.url, info().category);
  if (!download.parsed) return -1;
  if (download.ok()) {
    // Both content roots are created only when readContentRoots reports true; the tutorial's own
    // folder is created in every case.
    if (readContentRoots(context_, folders)) {
      createFolderPath(context_.files(), folders.profilesFolder);
      createFolderPath(context_.files(), folders.tutorialsFolder);
    }
    const std::string tutorialFolder = tutorialFolderOf(folders, row);
    createFolderPath(context_.files(), tutorialFolder);
    // The profile archive is looked for inside the freshly extracted tutorial folder, and only
    // when the first extraction succeeded.
    if (extract(download.archivePath, tutorialFolder, kTutorialExtractFailed)) {
      extract(format("%s\\%s", tutorialFolder, row.profileZip), folders.profilesFolder,
              kTutorialProfileExtractFailed);
    }
  }
  detectAll();
  // Success means both the profile file and the PDF are now present.
  return rows.at(static_cast<size_t>(index)).installed ? 1 : -1;
}

int TutorialsTab::runTutorialProfile(int index) {
  const TutorialRow& row = rows.at(static_cast<size_t>(index));
  if (!plainNames(row)) {
    showParseMessage();
    return -1;
  }
  const int result =
      main_application::loadProfile(context_.machine(), folders.runtimeFolder, profileFolderOf(folders, row));
  // As with profiles, a result above 32 counts as loaded; otherwise the code is shown.
  if (result > 32) return 1;
  context_.messageBox(format(kTutorialLoadFailedFormat, result), win::MB_OK);
  return -1;
}

int TutorialsTab::removeTutorial(int index) {
  const TutorialRow& row = rows.at(static_cast<size_t>(index));
  // An empty or ".." name would wipe a whole content root.
  if (!plainNames(row)) {
    showParseMessage();
    return -1;
  }
  // The profile folder goes first. The first failure stops with a message and no detectAll, so if
  // the profile folder cannot be deleted, the tutorial folder stays.
  for (const std::string& folder : {profileFolderOf(folders, row), tutorialFolderOf(folders, row)}) {
    if (!platform::deleteFolderTree(context_.files(), folder, folder)) {
      context_.messageBox(kTutorialRemoveFailed, win::MB_OK);
      return -1;
    }
  }
  detectAll();
  // Returns 1 only when detection now finds the tutorial missing.
  return rows.at(static_cast<size_t>(index)).installed ? -1 : 1;
}

int TutorialsTab::openTutorialPdf(int index) {
  const TutorialRow& row = rows.at(static_cast<size_t>(index));
  if (!plainNames(row)) {
    showParseMessage();
    return -1;
  }
  // The PDF is opened from its installed path with the same shell call and the same above-32 test.
  if (platform::shellExecute(context_.machine(), "open", pdfPathOf(folders, row), "", "", win::SW_SHOW) > 32) {
    return 1;
  }
  context_.messageBox(kTutorialPdfFailed, win::MB_OK);
  return -1;
}

}  // namespace lv
