#pragma once
// What "Create Installer Copy" offers and what the user chose: the catalogue's
// components grouped by category, with the help files last. The welcome page
// owns one tree per run, so the choice survives between two openings of the
// selection dialog.
#include <string>
#include <string_view>
#include <vector>

#include "components/install_manager_base.h"

namespace lv {

inline constexpr int kMaxDownloadCategories = 64;
inline constexpr int kMaxDownloadEntries = 64;
// The category and the entry of the help files share this name.
inline constexpr const char* kHelpFilesName = "Help Files";

struct nvDownloadEntry {
  // 1 for a component of the catalogue table, 0 for the help files.
  int isComponent = 0;
  // Index of the record in the catalogue table; -1 for the help files.
  int tableIndex = -1;
  int checked = 0;
  std::string name = "Download component";
  // The entry's node while the selection dialog is open; stale afterwards.
  const void* treeItem = nullptr;
};

struct nvDownloadCategory {
  std::string name = "Download category";
  // At most kMaxDownloadEntries; further entries are dropped.
  std::vector<nvDownloadEntry> entries;

  int entryCount() const { return static_cast<int>(entries.size()); }
};

class nvDownloadTree {
 public:
  // Clears the tree and files every record of `table` under its category,
  // all checked, then the help files.
  void rebuild(const nvInstallManagerBase& table);
  // Files `entry` under `categoryName`, creating the category when needed;
  // false when the categories or the category's entries are full.
  bool addEntry(std::string_view categoryName, const nvDownloadEntry& entry);

  // Names compare without regard to case; the first match wins.
  nvDownloadCategory* findCategory(std::string_view name);
  const nvDownloadCategory* findCategory(std::string_view name) const;
  static nvDownloadEntry* findEntry(nvDownloadCategory& category, std::string_view name);
  static const nvDownloadEntry* findEntry(const nvDownloadCategory& category, std::string_view name);

  // True when the entry `entryName` of `categoryName` exists and is checked.
  bool isChosen(std::string_view categoryName, std::string_view entryName) const;
  // The table indices of the checked components, categories and entries in
  // order, leaving out indices at or beyond `recordCount`.
  std::vector<int> chosenComponentIndices(int recordCount) const;
  int checkedCount() const;

  std::vector<nvDownloadCategory> categories;  // at most kMaxDownloadCategories
  int categoryCount() const { return static_cast<int>(categories.size()); }
};

}  // namespace lv
