/*
 * Builds and queries the tree of downloadable components: rebuild() files each record of the
 * catalogue table under its category, checked, with the help files added last, and addEntry()
 * creates categories in the order they first appear. Lookups match names without regard to case
 * and return the first hit. The dialog flips entries' checked flags, and chosenComponentIndices()
 * turns those back into table indices.
 */
#include "versions/download_tree.h"

#include "platform/text.h"

namespace lv {

void nvDownloadTree::rebuild(const nvInstallManagerBase& table) {
  categories.clear();
  for (int i = 0; i < table.count(); ++i) {
    const ComponentRecord& record = table.record(i);
    // Every component starts checked, with its table index so it can be mapped back later.
    addEntry(record.category, {1, i, 1, record.componentName, nullptr});
  }
  // The help files get their own category and tableIndex -1, so chosenComponentIndices never
  // reports them.
  addEntry(kHelpFilesName, {0, -1, 1, kHelpFilesName, nullptr});
}

bool nvDownloadTree::addEntry(std::string_view categoryName, const nvDownloadEntry& entry) {
  nvDownloadCategory* category = findCategory(categoryName);
  if (!category) {
    // Beyond the last category, entries are dropped without a word.
    if (categoryCount() >= kMaxDownloadCategories) return false;
    categories.push_back({std::string(categoryName), {}});
    category = &categories.back();
  }
  // A full category drops the entry and returns false; rebuild ignores that result.
  if (category->entryCount() >= kMaxDownloadEntries) return false;
  category->entries.push_back(entry);
  return true;
}

nvDownloadCategory* nvDownloadTree::findCategory(std::string_view name) {
  for (nvDownloadCategory& category : categories)
    if (equalsIgnoreCase(category.name, name)) return &category;
  return nullptr;
}

const nvDownloadCategory* nvDownloadTree::findCategory(std::string_view name) const {
  // Reuses the mutable search, which changes nothing.
  return const_cast<nvDownloadTree*>(this)->findCategory(name);
}

nvDownloadEntry* nvDownloadTree::findEntry(nvDownloadCategory& category, std::string_view name) {
  for (nvDownloadEntry& entry : category.entries)
    if (equalsIgnoreCase(entry.name, name)) return &entry;
  return nullptr;
}

const nvDownloadEntry* nvDownloadTree::findEntry(const nvDownloadCategory& category, std::string_view name) {
  return findEntry(const_cast<nvDownloadCategory&>(category), name);
}

bool nvDownloadTree::isChosen(std::string_view categoryName, std::string_view entryName) const {
  const nvDownloadCategory* category = findCategory(categoryName);
  const nvDownloadEntry* entry = category ? findEntry(*category, entryName) : nullptr;
  return entry && entry->checked;
}

std::vector<int> nvDownloadTree::chosenComponentIndices(int recordCount) const {
  std::vector<int> indices;
  for (const nvDownloadCategory& category : categories)
    for (const nvDownloadEntry& entry : category.entries)
      if (entry.checked && entry.tableIndex >= 0 && entry.tableIndex < recordCount)
        indices.push_back(entry.tableIndex);
  return indices;
}

int nvDownloadTree::checkedCount() const {
  int count = 0;
  for (const nvDownloadCategory& category : categories)
    for (const nvDownloadEntry& entry : category.entries) count += entry.checked ? 1 : 0;
  return count;
}

}  // namespace lv
