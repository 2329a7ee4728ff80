/*
 * Backs the four catalogs without their windows. A catalog's list record comes from the first row
 * of its wizard page. loadCatalogList runs that record through the download dialog and, when the
 * list file is then on disk, reads tab names from it: through CatalogList for line lists, or
 * through IniList for INI lists. allCatalogItems reads items from the same cached file, and
 * catalogItemRecord turns each item into a download record whose file name must pass isPlainName.
 * IniList reads its file once and keeps, for each lower-case section name, the index of its first
 * section for value lookups.
 */
#include "catalogs/catalog_source.h"

#include <unordered_map>

#include "catalogs/catalog_list.h"
#include "catalogs/resource_links.h"
#include "components/main_application.h"
#include "engine/download_and_install_component.h"
#include "platform/ini_file.h"
#include "platform/shell.h"
#include "platform/text.h"
#include "platform/win_types.h"

namespace lv {

namespace {

constexpr const char* kContentFolderName = "Lumivant 9.3";
constexpr const char* kProfilesFormat = "%s\\%s\\Profiles\\";
constexpr const char* kTutorialsFormat = "%s\\%s\\Tutorials\\";
constexpr const char* kTemplatesFormat = "%s\\%s\\Templates\\";

// The characters Windows refuses in a file name, and the separators.
constexpr std::string_view kNotInPlainName = "\\/:*?\"<>|";

}  // namespace

// Takes the front row of the catalog's page, so that page must have at least one row.
ComponentRecord catalogListRecord(const AppContext& context, CatalogKind kind, const RowSinks& sinks) {
  return buildComponentRecord(context, wizardPage(catalogInfo(kind).page).rows.front(), sinks);
}

std::string catalogListPath(const AppContext& context, CatalogKind kind) {
  const CatalogInfo& info = catalogInfo(kind);
  return format("%s\\%s\\%s", context.appPath, info.cacheFolder, info.listFile);
}

CatalogListLoad loadCatalogList(AppContext& context, CatalogKind kind, bool download, bool notify,
                                const ComponentRecord* listRecord) {
  const CatalogInfo& info = catalogInfo(kind);
  // A record is built here only when the caller gives none; `record` then refers to this local
  // copy for the rest of the call.
  const ComponentRecord own = listRecord ? ComponentRecord() : catalogListRecord(context, kind, RowSinks{});
  const ComponentRecord& record = listRecord ? *listRecord : own;
  int dialogResult = win::IDCANCEL;
  {
    // The inner scope ends the dialog before the list file is looked for.
    DDownloadAndInstallComponent dialog(context, 1, 1, record, true, download, notify);
    dialogResult = dialog.DoModal();
  }
  // Only the presence of this file decides the result; the dialog's answer only decides whether
  // the message is shown.
  const std::string listPath = format("%s\\%s", record.downloadFolder, record.fileName);
  const bool present = platform::fileExists(machineFiles(context), listPath);
  // Resources always tell, the others only with `notify`; the message appears when the dialog did
  // not answer IDOK and a file is there anyway, as when a fetch is cancelled over an earlier
  // cached copy.
  const bool tell = kind == CatalogKind::Resources || notify;
  if (tell && dialogResult != win::IDOK && present) context.messageBox(info.fallbackMessage, win::MB_OK);
  CatalogListLoad load;
  // Without a file the load keeps result -1 and no tab names.
  if (!present) return load;
  load.result = 1;
  // The tab names are read again from catalogListPath, not from listPath.
  load.tabNames = catalogTabNames(context, kind);
  return load;
}

std::vector<std::string> catalogTabNames(const AppContext& context, CatalogKind kind) {
  const std::string listPath = catalogListPath(context, kind);
  std::vector<std::string> names;
  if (!platform::fileExists(machineFiles(context), listPath)) return names;
  // An INI list gives the categories of its section names; a line list gives its distinct section
  // names.
  if (catalogInfo(kind).iniList) return iniTabNames(IniList(context, listPath).sectionNames());
  CatalogList list(machineFiles(context));
  list.load(listPath);
  list.distinctSections(&names);
  return names;
}

// Duplicate names resolve to the first one; no match and an empty list both give 0.
int tabIndexNamed(const std::vector<std::string>& names, std::string_view previous) {
  for (size_t i = 0; i < names.size(); ++i) {
    if (equalsIgnoreCase(names[i], previous)) return static_cast<int>(i);
  }
  return 0;
}

struct IniList::Data {
  platform::IniDocument document;
  // Each lower-case section name and its first section, so that a value
  // is found without a search through the sections.
  std::unordered_map<std::string, std::size_t> firstSection;
};

IniList::IniList(const AppContext& context, std::string_view listPath)
    : data_(std::make_unique<Data>(Data{platform::IniDocument::load(machineFiles(context).hostPath(listPath)), {}})) {
  const std::vector<std::string> all = data_->document.sectionNames();
  // try_emplace keeps the first index when a name repeats in any letter case; these indices count
  // over the full name list, read without the buffer limit.
  for (std::size_t i = 0; i < all.size(); ++i) data_->firstSection.try_emplace(toLower(all[i]), i);
  // Callers index these buffer-limited names, and value maps such an index back to a section
  // through firstSection by name.
  names_ = data_->document.sectionNames(kSectionNamesBuffer);
  // The first name is always taken: a list without sections gives one empty name.
  if (names_.empty()) names_.emplace_back();
}

IniList::~IniList() = default;
IniList::IniList(IniList&&) noexcept = default;

std::string IniList::value(std::size_t index, std::string_view key) const {
  // An index past the names gives an empty string, as does a name that matches no section.
  if (index >= names_.size()) return {};
  // As with the private-profile functions the first section of the name
  // answers; a name cut short by the buffer may name no section at all.
  const auto found = data_->firstSection.find(toLower(names_[index]));
  if (found == data_->firstSection.end()) return {};
  return data_->document.profileString(found->second, key, "", kIniValueBuffer);
}

// Example: "2 Cameras" gives " Cameras" with the blank included; "Cameras" gives itself.
std::string categoryOf(std::string_view section) {
  const auto blank = section.find(' ');
  return std::string(blank == std::string_view::npos ? section : section.substr(blank));
}

std::vector<std::string> iniTabNames(const std::vector<std::string>& sections) {
  std::vector<std::string> names;
  for (const std::string& section : sections) {
    std::string category = categoryOf(section);
    bool known = false;
    // A linear scan that ignores case keeps the first spelling, so "1 Cameras" and "2 cameras"
    // make the single tab " Cameras".
    for (const std::string& n : names) known = known || equalsIgnoreCase(n, category);
    if (!known) names.push_back(std::move(category));
  }
  return names;
}

bool sectionInTab(std::string_view section, std::string_view tabCategory) {
  // Only the section is lowered, so a tab category with capitals never matches; " cameras" matches
  // "2 Cameras" at any position in the name.
  return toLower(section).find(tabCategory) != std::string::npos;
}

void readRuntimeFolder(const AppContext& context, std::string& runtimeFolder) {
  main_application::readRuntimeFolder(context.machine(), runtimeFolder);
}

bool readContentRoots(const AppContext& context, CatalogFolders& folders) {
  // CSIDL_PERSONAL is the user's documents folder; when it is unknown no field is written.
  const auto documents = platform::shGetFolderPath(context.machine(), win::CSIDL_PERSONAL);
  if (!documents) return false;
  folders.profilesFolder = format(kProfilesFormat, *documents, kContentFolderName);
  folders.tutorialsFolder = format(kTutorialsFormat, *documents, kContentFolderName);
  folders.templatesFolder = format(kTemplatesFormat, *documents, kContentFolderName);
  return true;
}

void readCatalogFolders(const AppContext& context, CatalogFolders& folders) {
  readRuntimeFolder(context, folders.runtimeFolder);
  // The roots' result is dropped, so fields that cannot be read keep their earlier values.
  readContentRoots(context, folders);
}

bool createFolderPath(platform::Files& files, std::string_view path) {
  if (platform::fileExists(files, path)) return true;
  // Each prefix that ends just before a separator is created in turn, for "a\b\c" first "a", then
  // "a\b". Starting at index 1 means a leading separator makes no empty prefix. createDirectory's
  // results are not checked, and the function returns true either way.
  for (size_t i = 1; i < path.size(); ++i) {
    if (path[i] == '\\' || path[i] == '/') files.createDirectory(path.substr(0, i));
  }
  if (!platform::fileExists(files, path)) files.createDirectory(path);
  return true;
}

bool isPlainName(std::string_view name) {
  // Empty, "." and ".." are refused first, because they contain none of the listed characters.
  if (name.empty() || name == "." || name == "..") return false;
  return name.find_first_of(kNotInPlainName) == std::string_view::npos;
}

std::optional<std::string> itemFileName(std::string_view url) {
  const auto separator = url.find_last_of("\\/");
  if (separator == std::string_view::npos) return std::nullopt;
  std::string fileName(url.substr(separator + 1));
  if (!isPlainName(fileName)) return std::nullopt;
  return fileName;
}

bool ItemDownload::ok() const { return parsed && dialogResult == win::IDOK && archiveExists; }

ItemDownload downloadCatalogItem(AppContext& context, CatalogKind kind, std::string_view displayName,
                                 std::string_view url, std::string_view category) {
  ItemDownload download;
  const CatalogItemRef item{std::string(displayName), std::string(url)};
  // The record reports into empty sinks. A URL without a usable file name shows the parse message
  // and returns with parsed false and nothing fetched.
  const auto record = catalogItemRecord(context, kind, item, category, RowSinks{});
  if (!record) {
    context.messageBox(format(kParseFormat, catalogInfo(kind).itemWord), win::MB_OK);
    return download;
  }
  download.parsed = true;
  {
    // Compared with loadCatalogList, the sixth argument is false and notify is true.
    DDownloadAndInstallComponent dialog(context, 1, 1, *record, true, false, true);
    download.dialogResult = dialog.DoModal();
  }
  download.archivePath = format("%s\\%s", record->downloadFolder, record->fileName);
  download.archiveExists = platform::fileExists(machineFiles(context), download.archivePath);
  return download;
}

std::optional<std::vector<CatalogItemRef>> allCatalogItems(const AppContext& context, CatalogKind kind) {
  const std::string listPath = catalogListPath(context, kind);
  if (!platform::fileExists(machineFiles(context), listPath)) return std::nullopt;
  std::vector<CatalogItemRef> items;
  if (!catalogInfo(kind).iniList) {
    CatalogList list(machineFiles(context));
    list.load(listPath);
    // A line list gives every entry of every section, using keys Name and URL.
    for (const CatalogEntry& e : list.entries) items.push_back({e.name, e.url});
    return items;
  }
  const IniList list(context, listPath);
  // Tutorials name their items under Caption, the other INI lists under Name. An INI list without
  // sections yields one item, looked up under its single empty name.
  const char* nameKey = kind == CatalogKind::Tutorials ? "Caption" : "Name";
  for (size_t i = 0; i < list.sectionNames().size(); ++i) {
    items.push_back({list.value(i, nameKey), list.value(i, "URL")});
  }
  return items;
}

std::optional<ComponentRecord> catalogItemRecord(const AppContext& context, CatalogKind kind,
                                                 const CatalogItemRef& item, std::string_view category,
                                                 const RowSinks& sinks) {
  const auto fileName = itemFileName(item.url);
  if (!fileName) return std::nullopt;
  // The download folder is appPath joined with the catalog's cache folder.
  return ComponentRecord(item.displayName, item.url, *fileName, "",
                         format("%s\\%s", context.appPath, catalogInfo(kind).cacheFolder), false,
                         kCatalogItemSizeHint, false, sinks.nameText, sinks.stateText, sinks.actionText,
                         std::string(category));
}

int collectCatalogDownloads(const AppContext& context, CatalogKind kind, nvInstallManagerBase* table,
                            RowSinks sinks) {
  if (!table) return -1;
  const auto items = allCatalogItems(context, kind);
  if (!items) return -1;
  std::vector<ComponentRecord> records;
  for (const CatalogItemRef& item : *items) {
    // Resources keep only PDF targets; an item of any catalog whose URL gives no file name is
    // dropped without a message.
    if (kind == CatalogKind::Resources && !isPdfTarget(item.url)) continue;
    if (auto record = catalogItemRecord(context, kind, item, catalogInfo(kind).category, sinks)) {
      records.push_back(std::move(*record));
    }
  }
  // The table is cleared before filling, so a list with no usable item leaves it empty and the
  // call still returns 1.
  table->clear();
  if (!records.empty()) table->fill(records);
  return 1;
}

}  // namespace lv
