/*
 * Tracks template rows, each installed as a folder named by its class, an underscore and a
 * four-part version. detectTemplate finds the highest version among the matching folders that
 * parse. It then compares that version with the list's server version and records the order in
 * versionState. templateRowView and itemState read only installedVersion and versionState. Install
 * downloads and extracts into the templates folder, then detects again. Uninstall deletes the
 * folder named by the server version, not the one that was detected.
 */
#include "catalogs/template_rows.h"

#include <cstdlib>

#include "catalogs/profile_rows.h"
#include "platform/text.h"
#include "platform/win_types.h"

namespace lv {

namespace {

// atoi stops at the first non-digit, so "12a" reads as 12 and text with no leading number reads as
// 0.
int readNumber(std::string_view text) { return std::atoi(std::string(text).c_str()); }

std::string versionText(const TemplateVersion& v) { return format("%d.%d.%d.%d", v[0], v[1], v[2], v[3]); }

// The first part that differs decides.
int compareVersions(const TemplateVersion& a, const TemplateVersion& b) {
  // Parts are compared as numbers, not as text: {1,2,0,0} against {1,10,0,0} gives -1.
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  }
  return 0;
}

}  // namespace

std::optional<TemplateVersion> parseFolderVersion(std::string_view folderName) {
  const auto underscore = folderName.rfind('_');
  if (underscore == std::string_view::npos) return std::nullopt;
  std::string_view rest = folderName.substr(underscore + 1);
  TemplateVersion version{};
  for (size_t part = 0; part < 3; ++part) {
    const auto dot = rest.find('.');
    // Each of the first three parts must be non-empty and followed by more text; "1..2.3" fails at
    // dot 0. The fourth part is whatever remains, so "1.2.3.4.5" reads 4 through atoi.
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == rest.size()) return std::nullopt;
    version[part] = readNumber(rest.substr(0, dot));
    rest = rest.substr(dot + 1);
  }
  if (rest.empty()) return std::nullopt;
  version[3] = readNumber(rest);
  return version;
}

std::optional<TemplateVersion> parseVersionLabel(std::string_view text) {
  if (text.empty()) return std::nullopt;
  TemplateVersion version{};
  std::string_view rest = text;
  for (size_t part = 0; part < 3; ++part) {
    const auto dot = rest.find('.');
    // An empty trailing part is still caught below: "1.2.3." leaves rest empty after three parts
    // and fails.
    if (dot == std::string_view::npos || dot == 0) return std::nullopt;
    version[part] = readNumber(rest.substr(0, dot));
    rest = rest.substr(dot + 1);
  }
  if (rest.empty()) return std::nullopt;
  version[3] = readNumber(rest);
  return version;
}

std::optional<std::string> findInstalledTemplateVersion(const AppContext& context, std::string_view templatesFolder,
                                                        std::string_view className) {
  std::optional<TemplateVersion> highest;
  for (const platform::FindData& entry :
       machineFiles(context).find(format("%s%s_*", std::string(templatesFolder), std::string(className)))) {
    // Skips the dot entries and plain files, since only folders hold templates.
    if (entry.name == "." || entry.name == ".." || !(entry.attributes & win::FILE_ATTRIBUTE_DIRECTORY)) continue;
    const auto version = parseFolderVersion(entry.name);
    // Only a strictly greater version replaces the current highest, so the first folder found wins
    // among equal versions.
    if (version && (!highest || compareVersions(*version, *highest) > 0)) highest = version;
  }
  if (!highest) return std::nullopt;
  return versionText(*highest);
}

void detectTemplate(const AppContext& context, TemplateRow& row, const std::string& templatesFolder) {
  // Resetting first means every early return leaves the row as not installed, with versionState 0.
  row.versionState = 0;
  row.installedVersion.clear();
  // A class name with wildcards or separators would match other folders.
  if (!isPlainName(row.className)) return;
  const auto found = findInstalledTemplateVersion(context, templatesFolder, row.className);
  if (!found) return;
  row.installedVersion = *found;
  // Equal texts, ignoring case, keep state 0 without any parsing.
  if (equalsIgnoreCase(row.installedVersion, row.serverVersion)) return;
  const auto installed = parseVersionLabel(row.installedVersion);
  const auto server = parseVersionLabel(row.serverVersion);
  // If either version fails to parse, state stays 0, which the view treats as up to date:
  // uninstall is enabled and install is not.
  if (!installed || !server) return;
  const int order = compareVersions(*server, *installed);
  row.versionState = order > 0 ? 1 : order < 0 ? 2 : 0;
}

TemplateRowView templateRowView(const TemplateRow& row) {
  TemplateRowView view;
  // The installed version is appended only when the versions differ and one was found.
  const std::string text = row.versionState != 0 && !row.installedVersion.empty()
                               ? format("%s %s", row.name, row.installedVersion)
                               : row.name;
  view.installCaption = kCaptionInstall;
  if (row.installedVersion.empty()) {
    view.installEnabled = true;
    view.nameLabel = row.name;
  } else if (row.versionState == 1) {
    view.installEnabled = true;
    view.nameLabel = text;
  } else {
    view.uninstallEnabled = true;
    view.nameLabel = text;
  }
  view.versionLabel = row.serverVersion;
  return view;
}

TemplatesTab::TemplatesTab(AppContext& context) : CatalogTab(context, CatalogKind::Templates) {
  readContentRoots(context_, folders);
}

void TemplatesTab::build(std::string_view category, int maxRows) {
  tabCategory = std::string(category);
  readContentRoots(context_, folders);
  rows.clear();
  for (const CatalogEntry& e : lineListEntries(maxRows)) {
    TemplateRow row{e.name, e.className.empty() ? e.name : e.className, e.url, {}, e.versionLabel, 0};
    detectTemplate(context_, row, folders.templatesFolder);
    rows.push_back(std::move(row));
  }
}

std::string TemplatesTab::displayName(int row) const { return rows.at(static_cast<size_t>(row)).name; }

CatalogItemState TemplatesTab::itemState(int row) const {
  const TemplateRow& r = rows.at(static_cast<size_t>(row));
  // A row counts as installed whenever a version was found, whatever versionState says.
  CatalogItemState state{r.name,  r.serverVersion, r.installedVersion, !r.installedVersion.empty(), false,
                         "Not Installed", r.url};
  if (state.installed) {
    // A newer installed version still counts as current; only an older one does not.
    state.current = r.versionState != 1;
    state.state = r.versionState == 1 ? "Older Installed" : r.versionState == 2 ? "Newer Installed" : "Installed";
  }
  return state;
}

void TemplatesTab::detectAll() {
  for (TemplateRow& row : rows) detectTemplate(context_, row, folders.templatesFolder);
}

bool TemplatesTab::knowsAction(int action) const {
  return action == kRowActionInstall || action == kRowActionUninstall;
}

int TemplatesTab::runAction(int row, int action) {
  // Any action other than install goes to uninstallTemplate.
  return action == kRowActionInstall ? installTemplate(row) : uninstallTemplate(row);
}

int TemplatesTab::installTemplate(int index) {
  TemplateRow& row = rows.at(static_cast<size_t>(index));
  if (!isPlainName(row.className)) {
    showParseMessage();
    return -1;
  }
  const ItemDownload download = downloadCatalogItem(context_, kind_, row.name, row.url, info().category);
  if (!download.parsed) return -1;
  if (download.dialogResult == win::IDOK) {
    if (download.archiveExists) {
      if (readContentRoots(context_, folders)) createFolderPath(context_.files(), folders.templatesFolder);
      extract(download.archivePath, folders.templatesFolder, kTemplateExtractFailed);
    } else {
      context_.messageBox(kTemplateInstallFailed, win::MB_OK);
    }
  }
  detectTemplate(context_, row, folders.templatesFolder);
  // The row must end with a version installed that is not older than the server's; unpacking an
  // older archive leaves state 1 and returns -1.
  return !row.installedVersion.empty() && row.versionState != 1 ? 1 : -1;
}

int TemplatesTab::uninstallTemplate(int index) {
  TemplateRow& row = rows.at(static_cast<size_t>(index));
  // The folder is the class name and the list's version: either one empty
  // or a path of its own would name a folder outside the template.
  if (!isPlainName(row.className) || !isPlainName(row.serverVersion)) {
    showParseMessage();
    return -1;
  }
  const std::string folder = format("%s%s_%s", folders.templatesFolder, row.className, row.serverVersion);
  if (!platform::deleteFolderTree(context_.files(), folder, folder)) {
    context_.messageBox(kUninstallFailed, win::MB_OK);
    return -1;
  }
  detectTemplate(context_, row, folders.templatesFolder);
  // Success is judged by that one folder being gone, so folders of other versions may remain and
  // the row may still read as installed after a 1.
  return platform::fileExists(context_.files(), folder) ? -1 : 1;
}

}  // namespace lv
