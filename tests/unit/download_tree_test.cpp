/*
 * Tests how nvDownloadTree builds its category tree from an nvInstallManagerBase table and reports
 * what the user chose. fillTable loads records into a table. rebuild groups them by category in
 * order of first appearance and appends a Help Files entry. Lookups of categories and entries
 * ignore case. addEntry enforces the per-category entry limit and the category limit, and
 * chosenComponentIndices walks the tree in order, returning the table indices of checked component
 * entries. shape renders a tree as one string so that a failing assertion shows the whole layout.
 */
#include "versions/download_tree.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace lv {
namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;  // category, name

// Each pair becomes one record, so a record's position in the vector is the table index that
// rebuild later stores in entry.tableIndex.
void fillTable(nvInstallManagerBase& table, const Pairs& records) {
  std::vector<ComponentRecord> copies;
  for (const auto& [category, name] : records) {
    ComponentRecord record;
    record.componentName = name;
    record.category = category;
    copies.push_back(record);
  }
  table.fill(copies);
}

// "category: entry, entry | category: entry" in tree order.
std::string shape(const nvDownloadTree& tree) {
  // A category without entries renders as just "name:".
  std::string out;
  for (const nvDownloadCategory& category : tree.categories) {
    if (!out.empty()) out += " | ";
    out += category.name + ":";
    for (const nvDownloadEntry& entry : category.entries) out += " " + entry.name;
  }
  return out;
}

// With an empty category each record gets its own category named like its entry, so numbered(3,
// "", "c") gives (c0, c0), (c1, c1), (c2, c2); otherwise all records share the given category.
Pairs numbered(int count, const std::string& category, const std::string& prefix) {
  Pairs records;
  for (int i = 0; i < count; ++i) records.emplace_back(category.empty() ? prefix + std::to_string(i) : category,
                                                       prefix + std::to_string(i));
  return records;
}

TEST(DownloadTree, RebuildGroupsTheCatalogueAndPutsTheHelpFilesLast) {
  struct Case {
    const char* what;
    Pairs records;
    int categoryCount;
    std::string firstCategory;
    std::string lastCategory;
    int lastEntryCount;
  };
  // In the 70-entry case only 64 Utilities entries fit, leaving Utilities plus Help Files. With 64
  // or more one-entry categories the category limit is already reached, so no Help Files node is
  // added and any 65th or 66th category is dropped.
  const Case cases[] = {
      {"empty catalogue", {}, 1, "Help Files", "Help Files", 1},
      {"first appearance orders categories, case joins them",
       {{"Modules", "a"}, {"Extensions", "b"}, {"MODULES", "c"}, {"help files", "d"}},
       3, "Modules", "help files", 2},
      {"a category full at 64 entries drops the rest", numbered(70, "Utilities", "u"), 2, "Utilities", "Help Files",
       1},
      {"64 categories leave no room for the help files", numbered(64, "", "c"), 64, "c0", "c63", 1},
      {"categories beyond 64 are dropped", numbered(66, "", "c"), 64, "c0", "c63", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    nvInstallManagerBase table;
    fillTable(table, c.records);
    nvDownloadTree tree;
    // If rebuild kept this node, every expected category count would be one too high.
    tree.addEntry("Stale", {});  // a rebuild starts afresh
    tree.rebuild(table);
    ASSERT_EQ(tree.categoryCount(), c.categoryCount) << shape(tree);
    EXPECT_EQ(tree.categories.front().name, c.firstCategory);
    EXPECT_EQ(tree.categories.back().name, c.lastCategory);
    EXPECT_EQ(tree.categories.back().entryCount(), c.lastEntryCount);
    for (const nvDownloadCategory& category : tree.categories) {
      EXPECT_LE(category.entryCount(), kMaxDownloadEntries);
      for (const nvDownloadEntry& entry : category.entries) {
        // Every entry that rebuild creates starts checked, the Help Files entry included.
        EXPECT_EQ(entry.checked, 1) << entry.name;
        if (entry.isComponent) {
          ASSERT_GE(entry.tableIndex, 0);
          EXPECT_EQ(table.record(entry.tableIndex).componentName, entry.name);
        } else {
          EXPECT_EQ(entry.tableIndex, -1);
          EXPECT_EQ(entry.name, "Help Files");
        }
      }
    }
  }
  // Records whose categories differ in case share the node named first; the
  // help files keep their own category even when a record's is "help files".
  nvInstallManagerBase table;
  // The Help Files entry lands in the existing "help files" node because category lookup ignores
  // case, which is why the matching case above expects two entries in the last category.
  fillTable(table, {{"Modules", "a"}, {"Extensions", "b"}, {"MODULES", "c"}, {"help files", "d"}});
  nvDownloadTree tree;
  tree.rebuild(table);
  EXPECT_EQ(shape(tree), "Modules: a c | Extensions: b | help files: d Help Files");
}

TEST(DownloadTree, AddEntryKeepsTheLimits) {
  nvDownloadTree tree;
  // Fills one category to exactly kMaxDownloadEntries; the next add under "FULL" matches that
  // category despite the case and is refused.
  for (int i = 0; i < kMaxDownloadEntries; ++i) EXPECT_TRUE(tree.addEntry("Full", {}));
  EXPECT_FALSE(tree.addEntry("FULL", {}));
  // Starting at 1 brings the tree to exactly kMaxDownloadCategories categories, so the next new
  // name is refused and no node is left behind for it.
  for (int i = 1; i < kMaxDownloadCategories; ++i) EXPECT_TRUE(tree.addEntry("c" + std::to_string(i), {}));
  EXPECT_FALSE(tree.addEntry("one too many", {}));
  EXPECT_EQ(tree.findCategory("one too many"), nullptr);
  EXPECT_TRUE(tree.addEntry("C1", {}));  // an existing category still takes entries
  // The lookup "c1" finds the node created as "c1", which now also holds the entry added under
  // "C1".
  EXPECT_EQ(tree.findCategory("c1")->entryCount(), 2);
  // A default entry is an unchecked non-component.
  const nvDownloadEntry& entry = tree.categories.front().entries.front();
  // An entry passed as {} keeps its default fields; addEntry neither checks it nor gives it the
  // category's name.
  EXPECT_EQ(entry.isComponent, 0);
  EXPECT_EQ(entry.tableIndex, -1);
  EXPECT_EQ(entry.checked, 0);
  EXPECT_EQ(entry.name, "Download component");
  EXPECT_EQ(nvDownloadCategory{}.name, "Download category");
}

TEST(DownloadTree, FindsIgnoreCaseAndTakeTheFirstMatch) {
  nvDownloadTree tree;
  // Fields go isComponent, tableIndex, checked, name, then a null pointer. The two entries differ
  // only in case, so findEntry must return the first, with table index 0.
  tree.addEntry("Demo Profiles", {1, 0, 1, "Lumivant Vision Demo Profiles", nullptr});
  tree.addEntry("Demo Profiles", {1, 1, 0, "LUMIVANT vision demo profiles", nullptr});
  tree.addEntry(kHelpFilesName, {0, -1, 1, kHelpFilesName, nullptr});
  struct Case {
    const char* category;
    const char* entry;
    int tableIndex;  // -2: not found
  };
  // Partial names match nothing. An entry is looked up only inside the category that was found, so
  // the Help Files category yields no "Demo Profiles".
  for (const Case& c : {Case{"demo profiles", "lumivant vision demo profiles", 0},
                        Case{"DEMO PROFILES", "Lumivant Vision Demo Profiles", 0}, Case{"help FILES", "HELP files", -1},
                        Case{"Demo Profile", "Lumivant Vision Demo Profiles", -2},
                        Case{"Demo Profiles", "Lumivant Vision Demo", -2}, Case{"Help Files", "Demo Profiles", -2}}) {
    SCOPED_TRACE(std::string(c.category) + " / " + c.entry);
    // std::as_const selects the const overload of findCategory.
    const nvDownloadCategory* category = std::as_const(tree).findCategory(c.category);
    const nvDownloadEntry* entry = category ? nvDownloadTree::findEntry(*category, c.entry) : nullptr;
    if (c.tableIndex == -2) {
      EXPECT_EQ(entry, nullptr);
    } else {
      ASSERT_NE(entry, nullptr);
      EXPECT_EQ(entry->tableIndex, c.tableIndex);
    }
  }
}

TEST(DownloadTree, TheChoiceGivesTheCheckedComponentsInTreeOrder) {
  nvInstallManagerBase table;
  // Table indices 0 to 3 are b0, a1, b2, a3. Category B appears first, so tree order is b0, b2,
  // a1, a3, giving indices 0, 2, 1, 3.
  fillTable(table, {{"B", "b0"}, {"A", "a1"}, {"B", "b2"}, {"A", "a3"}});
  nvDownloadTree tree;
  tree.rebuild(table);
  EXPECT_EQ(tree.chosenComponentIndices(table.count()), (std::vector<int>{0, 2, 1, 3}));
  // Five checked entries: the four components plus the Help Files entry, which
  // chosenComponentIndices leaves out because it is not a component.
  EXPECT_EQ(tree.checkedCount(), 5);
  EXPECT_TRUE(tree.isChosen("help files", "HELP FILES"));
  // Unchecking b2 through a case-insensitive lookup drops index 2 and keeps the others in tree
  // order.
  nvDownloadTree::findEntry(*tree.findCategory("b"), "B2")->checked = 0;
  tree.findCategory(kHelpFilesName)->entries.front().checked = 0;
  EXPECT_EQ(tree.chosenComponentIndices(table.count()), (std::vector<int>{0, 1, 3}));
  EXPECT_FALSE(tree.isChosen(kHelpFilesName, kHelpFilesName));
  // An unknown category yields false even though an entry named b0 exists in another category.
  EXPECT_FALSE(tree.isChosen("No such", "b0"));
  // Indices beyond the table that the caller holds are never handed out.
  EXPECT_EQ(tree.chosenComponentIndices(2), (std::vector<int>{0, 1}));
}

}  // namespace
}  // namespace lv
