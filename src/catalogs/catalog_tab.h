#pragma once
// The logic of one catalog tab page without its window: the rows of one tab
// read from the cached list, each row's detected state, and the row actions.
// The wizard's tab page builds its controls from the rows and shows each
// row's view; the `catalog` command finds items by name and runs the same
// actions. Actions talk to the user only through the context's user
// interface.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "catalogs/catalog_kind.h"
#include "catalogs/catalog_list.h"
#include "catalogs/catalog_source.h"
#include "core/app_context.h"

namespace lv {

// A row as the command reports it.
struct CatalogItemState {
  std::string name;              // the display name
  std::string serverVersion;     // empty for catalogs without versions
  std::string installedVersion;  // empty when not installed or without versions
  bool installed = false;
  // Installed as the list names it: nothing for install to do.
  bool current = false;
  std::string state;             // "Installed", "Not Installed", "Upgrade", "Older Installed", "Newer Installed"
  std::string url;               // the item's URL as the list gives it
};

class CatalogTab {
 public:
  explicit CatalogTab(AppContext& context, CatalogKind kind) : context_(context), kind_(kind) {}
  virtual ~CatalogTab() = default;
  CatalogTab(const CatalogTab&) = delete;
  CatalogTab& operator=(const CatalogTab&) = delete;

  CatalogKind kind() const { return kind_; }
  const CatalogInfo& info() const { return catalogInfo(kind_); }

  // buildRows without the controls: reads the folders and the cached list
  // again and takes the items of `tabCategory` (lower case) in file order,
  // at most `maxRows` of them (negative: the catalog's cap; 0: no cap), then
  // detects every row's state.
  virtual void build(std::string_view tabCategory, int maxRows = -1) = 0;
  virtual int rowCount() const = 0;
  virtual std::string displayName(int row) const = 0;
  virtual CatalogItemState itemState(int row) const = 0;

  // The row-action message: a row not below the row count shows the
  // locate message, an action the catalog does not know "Error: Unexpected
  // operation. Please try again."; otherwise the action runs. The action's
  // result: 1 when it did what it set out to do, -1 otherwise (the window's
  // handler itself always answers 1).
  int rowAction(int row, int action);

  // Detects every row's state again (the tab page's updateRowStates does
  // this for tutorials; the pages call it after a row action).
  virtual void detectAll() = 0;

  std::string tabCategory;
  CatalogFolders folders;

 protected:
  virtual bool knowsAction(int action) const = 0;
  virtual int runAction(int row, int action) = 0;
  // The parse message with the catalog's item word.
  void showParseMessage() const;
  // The row cap of build's `maxRows`: 0 for none.
  int rowCap(int maxRows) const { return maxRows < 0 ? info().maxRows : maxRows; }
  // The cached line list's entries of tabCategory (sections equal ignoring
  // case), in file order, at most the cap of `maxRows`.
  std::vector<CatalogEntry> lineListEntries(int maxRows) const;
  // Unpacks `archive` into `folder`; on failure tells why when the unpacker
  // can, then `failureMessage`.
  bool extract(const std::string& archive, const std::string& folder, const char* failureMessage) const;

  AppContext& context_;
  CatalogKind kind_;
};

// The tab model of the catalog.
std::unique_ptr<CatalogTab> makeCatalogTab(AppContext& context, CatalogKind kind);

}  // namespace lv
