#pragma once
// What the four catalogs share below their windows: the list record and the
// loading of its file with the cached copy as fallback, the tab names of
// line lists and INI lists, the items of a tab, the folders the tab pages
// need, the download of one item, and a whole catalog as download records
// for an installer copy.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogs/catalog_kind.h"
#include "components/component_row.h"
#include "components/install_manager_base.h"
#include "core/app_context.h"

namespace lv {

// The machine's files for a reader that holds the context as const.
inline platform::Files machineFiles(const AppContext& context) { return platform::Files(context.machine()); }

// The list record of the catalog's page, reporting into `sinks`.
ComponentRecord catalogListRecord(const AppContext& context, CatalogKind kind, const RowSinks& sinks);
// appPath, the cache folder and the list file ("%s\\%s\\%s").
std::string catalogListPath(const AppContext& context, CatalogKind kind);

struct CatalogListLoad {
  int result = -1;                    // 1 when a list file is there after the call
  std::vector<std::string> tabNames;  // empty with result -1; what setTabs receives
};

// Runs the list record's download (download-only; `download` fetches again,
// else a cached copy is used), shows the catalog's fallback message when the
// fetch failed and a cached list remains (notify, or always for resources),
// and reads the tab names from the list. `listRecord` is the page's own
// record; without one a record with its own sinks is used.
CatalogListLoad loadCatalogList(AppContext& context, CatalogKind kind, bool download, bool notify,
                                const ComponentRecord* listRecord = nullptr);

// The tab names of the cached list; empty when there is none. A line list
// gives its distinct section names; an INI list the distinct categories of
// its section names (an INI list without sections gives one empty name).
std::vector<std::string> catalogTabNames(const AppContext& context, CatalogKind kind);

// The tab setTabs selects: the first name equal to `previous` ignoring
// case, else 0.
int tabIndexNamed(const std::vector<std::string>& names, std::string_view previous);

// An INI list read once: its section names as GetPrivateProfileSectionNamesA
// gives them into 8192 bytes, and values as GetPrivateProfileStringA gives
// them into 1024 bytes (default empty), without reading the file per key.
inline constexpr std::size_t kSectionNamesBuffer = 8192;
inline constexpr std::size_t kIniValueBuffer = 1024;
class IniList {
 public:
  IniList(const AppContext& context, std::string_view listPath);
  ~IniList();
  IniList(IniList&&) noexcept;
  const std::vector<std::string>& sectionNames() const { return names_; }
  // The key of the section at `index` of sectionNames(); as with the
  // private-profile functions, the first section of that name answers.
  std::string value(std::size_t index, std::string_view key) const;

 private:
  struct Data;
  std::unique_ptr<Data> data_;
  std::vector<std::string> names_;
};
// A section's category: from its first blank (included) to the end, or the
// whole name when it has no blank.
std::string categoryOf(std::string_view section);
// The distinct categories of `sections` in order, letter case ignored.
std::vector<std::string> iniTabNames(const std::vector<std::string>& sections);
// Whether `section` belongs to the tab: its lower-case name contains
// `tabCategory` (already lower case).
bool sectionInTab(std::string_view section, std::string_view tabCategory);

// The runtime's folder and the three content roots below the documents
// folder ("...\\Lumivant 9.3\\Profiles\\"); each ends with a backslash. A
// value that cannot be read stays as it was.
struct CatalogFolders {
  std::string runtimeFolder;
  std::string profilesFolder;
  std::string tutorialsFolder;
  std::string templatesFolder;
};
void readRuntimeFolder(const AppContext& context, std::string& runtimeFolder);
// False when the documents folder is unknown (the roots stay as they were).
bool readContentRoots(const AppContext& context, CatalogFolders& folders);
void readCatalogFolders(const AppContext& context, CatalogFolders& folders);

// Creates the folder with every missing level; always true.
bool createFolderPath(platform::Files& files, std::string_view path);

// A list value that becomes a path must be one plain name: not empty, not
// "." or "..", none of \ / : * ? " < > |. Anything else would leave the
// content root, delete it, or reach the main application's command line.
bool isPlainName(std::string_view name);

// The file name of an item URL: the text after the later of the last '\'
// and the last '/'. nullopt without a separator, and when that text is no
// plain name.
std::optional<std::string> itemFileName(std::string_view url);

struct ItemDownload {
  bool parsed = false;      // false: the parse message was shown, nothing was fetched
  int dialogResult = 0;     // IDOK or IDCANCEL of the download dialog
  std::string archivePath;  // downloadFolder and fileName
  bool archiveExists = false;
  bool ok() const;          // IDOK and the archive is there
};

// The item download step: parses the URL (the parse message of the
// catalog's item word when it fails), then fetches the item into the
// catalog's cache folder unless it is cached there. `category` is the
// catalog's, or empty for a resource link.
ItemDownload downloadCatalogItem(AppContext& context, CatalogKind kind, std::string_view displayName,
                                 std::string_view url, std::string_view category);

// An item of the list, whatever its tab, as the welcome page's installer
// copy and `catalog download` need it.
struct CatalogItemRef {
  std::string displayName;
  std::string url;
};
// Every item of the cached list in list order; nullopt when there is no list.
std::optional<std::vector<CatalogItemRef>> allCatalogItems(const AppContext& context, CatalogKind kind);
// The item record of a listed item ("%s\\%s" download folder, 0x400000,
// no forced reload); nullopt when its URL gives no file name.
std::optional<ComponentRecord> catalogItemRecord(const AppContext& context, CatalogKind kind,
                                                 const CatalogItemRef& item, std::string_view category,
                                                 const RowSinks& sinks);

// Refills `table` with a record for every item that can be downloaded
// (resources: only PDF documents), reporting into `sinks`, which the caller
// keeps as long as the records. 1, or -1 without a table or a list file (the
// table is then left as it was).
int collectCatalogDownloads(const AppContext& context, CatalogKind kind, nvInstallManagerBase* table,
                            RowSinks sinks = {});

}  // namespace lv
