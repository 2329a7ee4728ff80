/*
 * Tests the shared catalog helpers: how section names become tab categories, and how list files
 * turn into tab names and capped row sets. It also covers which URL tails make download file
 * names, which names count as plain, the link error texts, and which addresses may be opened.
 * Further tests check loadCatalogList falling back to a cached list with a single notice,
 * collectCatalogDownloads filling an install table, folder creation, and the limits of IniList's
 * section reading. Lists are written into a CatalogWorld through catalogListPath or putList and
 * read back through the functions under test.
 */
#include "catalogs/catalog_source.h"

#include <gtest/gtest.h>

#include "catalogs/catalog_tab.h"
#include "catalogs/resource_links.h"
#include "support/catalog_fixtures.h"

namespace fs = std::filesystem;
using namespace lv;

TEST(CatalogSource, CategoryOfSectionNames) {
  const struct {
    const char* section;
    const char* category;
  } cases[] = {
      {"T01 Getting Started", " Getting Started"},
      {"Basics", "Basics"},
      {"A  Two Blanks", "  Two Blanks"},
      {" Leading", " Leading"},
      {"Trailing ", " "},
      {"", ""},
  };
  // categoryOf keeps the text from the first blank on, blank included. So "A  Two Blanks" gives "
  // Two Blanks" and "Trailing " gives " ", while a name without blanks, such as "Basics", is kept
  // whole.
  for (const auto& c : cases) EXPECT_EQ(categoryOf(c.section), c.category) << c.section;
}

TEST(CatalogSource, IniTabsAreDistinctCategoriesInFileOrder) {
  const struct {
    std::string list;
    std::vector<std::string> tabs;
  } cases[] = {
      {"[A Getting Started]\n[B getting started]\n[Basics]\n", {" Getting Started", "Basics"}},
      {"[Basics]\n[X Basics]\n[basics]\n", {"Basics", " Basics"}},
      // Without sections the first, empty name is still taken: one blank tab.
      {"", {""}},
      {"Name=no section\n", {""}},
  };
  // The tabs of an INI list are its distinct categories, compared ignoring case with the first
  // spelling kept. So "[B getting started]" joins " Getting Started", and "[basics]" joins
  // "Basics", while "[X Basics]" gives " Basics".
  for (const auto& c : cases) {
    test::CatalogWorld world;
    test::writeFile(world.host(catalogListPath(world.w.context, CatalogKind::Tutorials)), c.list);
    EXPECT_EQ(catalogTabNames(world.w.context, CatalogKind::Tutorials), c.tabs) << c.list;
  }
}

TEST(CatalogSource, LineListTabsMergeSectionsIgnoringCase) {
  test::CatalogWorld world;
  const std::string listPath = catalogListPath(world.w.context, CatalogKind::DemoProfiles);
  test::writeFile(world.host(listPath), "[2D]\nName=a\n[3D]\nName=b\n[2d]\nName=c\n");
  // A line list's tabs are its section names themselves, merged ignoring case with the first
  // spelling kept, not the categories that an INI list uses.
  EXPECT_EQ(catalogTabNames(world.w.context, CatalogKind::DemoProfiles), (std::vector<std::string>{"2D", "3D"}));
  auto tab = makeCatalogTab(world.w.context, CatalogKind::DemoProfiles);
  // Building "2d" takes entries from both [2D] and [2d], so the third entry, c, becomes row 1.
  tab->build("2d");
  ASSERT_EQ(tab->rowCount(), 2);
  EXPECT_EQ(tab->displayName(1), "c");
  // A list of zero bytes gives no tabs.
  test::writeFile(world.host(listPath), "");
  // Where an empty INI list still gives one blank tab, a zero-byte line list gives no tabs at all.
  EXPECT_TRUE(catalogTabNames(world.w.context, CatalogKind::DemoProfiles).empty());
  // tabIndexNamed matches ignoring case and falls back to index 0 when no tab has the name.
  EXPECT_EQ(tabIndexNamed({"2D", "3D"}, "3d"), 1);
  EXPECT_EQ(tabIndexNamed({"2D", "3D"}, "gone"), 0);
}

TEST(CatalogSource, ItemFileNameFromUrl) {
  const struct {
    const char* url;
    std::optional<std::string> fileName;
  } cases[] = {
      {"http://host/files/Demo_1.0.zip", "Demo_1.0.zip"},
      {"C:\\cache\\Demo.zip", "Demo.zip"},
      {"http://host/a\\b/c.zip", "c.zip"},
      {"http://host/a/b\\c.zip", "c.zip"},
      {"Demo.zip", std::nullopt},
      {"", std::nullopt},
      {"http://host/files/", std::nullopt},
      {"http://host/files/..", std::nullopt},
      {"http://host/files/.", std::nullopt},
      {"http://host/a:b.zip", std::nullopt},
      {"http://host/we have blanks.zip", "we have blanks.zip"},
  };
  // The file name is whatever follows the last slash or backslash. No separator, an empty tail,
  // ".", "..", or a colon gives nullopt, while blanks are kept.
  for (const auto& c : cases) EXPECT_EQ(itemFileName(c.url), c.fileName) << c.url;
}

TEST(CatalogSource, PlainNames) {
  for (const char* good : {"BlobAnalysis", "Measuring Edges", "v1.0.0.0", "a..b", ".hidden"}) {
    EXPECT_TRUE(isPlainName(good)) << good;
  }
  for (const char* bad : {"", ".", "..", "a\\b", "a/b", "C:", "*", "a?", "say \"hi\"", "<", ">", "|"}) {
    EXPECT_FALSE(isPlainName(bad)) << bad;
  }
}

TEST(CatalogSource, LinkErrorTexts) {
  const struct {
    int code;
    const char* text;
  } cases[] = {
      {0, "The operating system is out\nof memory or resources."},
      {2, "The specified file was not found."},
      {5, "The operating system denied\naccess to the specified file."},
      {26, "A sharing violation occurred. "},
      {31, "There is no application associated\nwith the given filename extension."},
      {32, "The specified dynamic-link library was not found."},
      {-1, "Unknown Error (-1) occurred."},
      {33, "Unknown Error (33) occurred."},
  };
  // Codes without a text of their own, negative ones included, get "Unknown Error (n) occurred.".
  // The text for code 26 keeps its trailing blank.
  for (const auto& c : cases) EXPECT_EQ(linkErrorText(c.code), c.text) << c.code;
  test::TestWorld w;
  // showLinkError shows the code's text below a fixed heading line and a blank line.
  showLinkError(w.context, 26);
  EXPECT_EQ(w.ui.texts(), std::vector<std::string>{"Unable to open hyperlink:\n\nA sharing violation occurred. "});
}

TEST(CatalogSource, OnlyWebAddressesOpenAsTheyAre) {
  // Web and mail addresses pass, whatever the letter case of the scheme.
  for (const char* url : {"http://a/b", "HTTPS://a/b.htm", "mailto:x@y"}) EXPECT_TRUE(isOpenableAddress(url)) << url;
  for (const char* url : {"C:\\Windows\\system32\\calc.exe", "file:///etc/passwd", "ftp://a/b", "/bin/sh"}) {
    EXPECT_FALSE(isOpenableAddress(url)) << url;
    test::TestWorld w;
    // A refused address is never opened: the result is -1 with error code 5, the code that
    // linkErrorText words as denied access.
    const LinkOpening opening = openLink(w.context, url, "x");
    EXPECT_EQ(opening.result, -1);
    EXPECT_EQ(opening.errorCode, 5) << url;
  }
}

TEST(CatalogSource, RowsAreCappedPerCatalog) {
  test::CatalogWorld world;
  std::string profiles;
  // Each catalog gets more rows than its cap allows: 12 profiles, 10 tutorials, and 22 resources,
  // seven of them with Column=2.
  for (int i = 0; i < 12; ++i) profiles += format("[2D]\nName=P%d\nURL=http://h/P%d.zip\n", i, i);
  test::writeFile(world.host(catalogListPath(world.w.context, CatalogKind::DemoProfiles)), profiles);
  std::string tutorials;
  for (int i = 0; i < 10; ++i) tutorials += format("[T%d Basics]\nCaption=T%d\n", i, i);
  test::writeFile(world.host(catalogListPath(world.w.context, CatalogKind::Tutorials)), tutorials);
  std::string resources;
  for (int i = 0; i < 15; ++i) resources += format("[L%d Docs]\nName=L%d\nURL=http://h/%d.htm\n", i, i, i);
  for (int i = 0; i < 7; ++i) resources += format("[R%d Docs]\nName=R%d\nURL=http://h/%d.htm\nColumn=2\n", i, i, i);
  test::writeFile(world.host(catalogListPath(world.w.context, CatalogKind::Resources)), resources);
  const struct {
    CatalogKind kind;
    const char* tab;
    int rows;
    int uncapped;
  } cases[] = {
      {CatalogKind::DemoProfiles, "2d", 9, 12},
      {CatalogKind::Tutorials, " basics", 8, 10},
      {CatalogKind::Resources, " docs", 17, 22},
  };
  // build with its default cap gives 9, 8 and 17 rows, while passing 0 lifts the cap and gives
  // every row.
  for (const auto& c : cases) {
    auto tab = makeCatalogTab(world.w.context, c.kind);
    tab->build(c.tab);
    EXPECT_EQ(tab->rowCount(), c.rows) << c.tab;
    tab->build(c.tab, 0);
    EXPECT_EQ(tab->rowCount(), c.uncapped) << c.tab;
  }
  ResourcesTab resourcesTab(world.w.context);
  resourcesTab.build(" docs");
  // The 17 resource rows are the first ten of the first column, in file order ending with L9, plus
  // all 7 of the second column.
  EXPECT_EQ(resourcesTab.left().size(), 10u);
  EXPECT_EQ(resourcesTab.right().size(), 7u);
  EXPECT_EQ(resourcesTab.left().back().name, "L9");
}

TEST(CatalogSource, FailedRefreshKeepsTheCachedListAndSaysSoOnce) {
  test::CatalogWorld world;
  world.putList(CatalogKind::DemoProfiles, "[2D]\nName=a\n[3D]\nName=b\n");
  // With the list in place the load gives 1 and both tabs, and shows no message.
  CatalogListLoad load = loadCatalogList(world.w.context, CatalogKind::DemoProfiles, true, true);
  EXPECT_EQ(load.result, 1);
  EXPECT_EQ(load.tabNames, (std::vector<std::string>{"2D", "3D"}));
  EXPECT_TRUE(world.messages().empty());

  // Once 526demo.txt is gone, the list loaded before still gives result 1 and the same tabs, and
  // the fallback notice appears exactly once.
  world.remove("526demo.txt");
  world.w.ui.clear();
  load = loadCatalogList(world.w.context, CatalogKind::DemoProfiles, true, true);
  EXPECT_EQ(load.result, 1);
  EXPECT_EQ(load.tabNames, (std::vector<std::string>{"2D", "3D"}));
  const auto texts = world.messages();
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "Using default list of demo profiles."), 1);

  // Without notify (an activation) the fallback is silent; resources tell
  // whatever notify says.
  world.w.ui.clear();
  EXPECT_EQ(loadCatalogList(world.w.context, CatalogKind::DemoProfiles, true, false).result, 1);
  EXPECT_TRUE(world.messages().empty());
  world.putList(CatalogKind::Resources, "[R Docs]\nName=a\n");
  // The resource list is loaded with the third argument false, so that a copy exists before its
  // file is removed.
  EXPECT_EQ(loadCatalogList(world.w.context, CatalogKind::Resources, false, false).result, 1);
  world.remove("526resorces.ini.txt");
  world.w.ui.clear();
  // With the third argument true and notify false, the resources notice is still shown.
  EXPECT_EQ(loadCatalogList(world.w.context, CatalogKind::Resources, true, false).result, 1);
  EXPECT_EQ(world.messages(), std::vector<std::string>{"Using default list of resources."});
}

TEST(CatalogSource, NoListAtAll) {
  test::CatalogWorld world;
  // With no list ever loaded, the result is -1 and there are no tabs.
  const CatalogListLoad load = loadCatalogList(world.w.context, CatalogKind::Templates, false, false);
  EXPECT_EQ(load.result, -1);
  EXPECT_TRUE(load.tabNames.empty());
  nvInstallManagerBase table;
  // collectCatalogDownloads also gives -1, whether or not a table is passed.
  EXPECT_EQ(collectCatalogDownloads(world.w.context, CatalogKind::Templates, &table), -1);
  EXPECT_EQ(collectCatalogDownloads(world.w.context, CatalogKind::Templates, nullptr), -1);
}

TEST(CatalogSource, CollectCatalogDownloads) {
  test::CatalogWorld world;
  test::writeFile(world.host(catalogListPath(world.w.context, CatalogKind::Resources)),
                  "[A Docs]\nName=Manual\nURL=http://h/files/Manual.PDF\n"
                  "[B Docs]\nName=Site\nURL=http://h/index.htm\n"
                  "[C Docs]\nName=Bare\nURL=Bare.pdf\n");
  test::writeFile(world.host(catalogListPath(world.w.context, CatalogKind::DemoProfiles)),
                  "[2D]\nName=One\nURL=http://h/files/One.zip\n[3D]\nName=Two\nURL=Two.zip\n"
                  "[3D]\nName=Three\nURL=http://h/files/..\n[2D]\nName=Four\nURL=C:\\x\\Four.zip\n");
  nvInstallManagerBase table;
  // Of the three resources only Manual is collected. Bare.pdf has no separator to take a file name
  // from, and the web page Site is left out as well.
  ASSERT_EQ(collectCatalogDownloads(world.w.context, CatalogKind::Resources, &table), 1);
  ASSERT_EQ(table.count(), 1);
  EXPECT_EQ(table.record(0).componentName, "Manual");
  EXPECT_EQ(table.record(0).fileName, "Manual.PDF");
  EXPECT_EQ(table.record(0).category, "Resources");
  EXPECT_EQ(table.record(0).downloadFolder, world.w.appDir.string() + "\\_LumivantInstallData\\Resources");
  // The second call replaces the table's records with One and Four: Two has no separator and Three
  // ends in "..". A backslash path gives Four.zip just as a URL does.
  ASSERT_EQ(collectCatalogDownloads(world.w.context, CatalogKind::DemoProfiles, &table), 1);
  ASSERT_EQ(table.count(), 2);
  EXPECT_EQ(table.record(0).fileName, "One.zip");
  EXPECT_EQ(table.record(1).fileName, "Four.zip");
  // Collected profiles carry this size hint and no forced reload, and their category text names
  // the catalog.
  EXPECT_EQ(table.record(1).sizeHint, 0x400000u);
  EXPECT_FALSE(table.record(1).forceReload);
  EXPECT_EQ(table.record(1).category, "Demo Profiles");
}

TEST(CatalogSource, CreateFolderPathMakesEveryLevel) {
  test::TestWorld w;
  const std::string root = w.appDir.string();
  const struct {
    std::string path;
    std::string exists;
  } cases[] = {
      {root + "\\a\\b/c\\", "a/b/c"},
      {root + "/d/e\\f", "d/e/f"},
      {root + "\\a\\b", "a/b"},
  };
  for (const auto& c : cases) {
    // Mixed slashes, a trailing separator, and a path that already exists all return true, and
    // every level is a folder afterwards.
    EXPECT_TRUE(createFolderPath(w.context.files(), c.path)) << c.path;
    EXPECT_TRUE(fs::is_directory(w.appDir / c.exists)) << c.path;
  }
}

TEST(CatalogSource, IniListReadsEachSectionOnceAndCutsItsNamesAt8KiB) {
  test::TestWorld w;
  std::string text;
  // 800 names of 10 characters: 744 fit the buffer, the 745th is cut to 6.
  for (int i = 0; i < 800; ++i) text += format("[S%04d Docs]\nName=N%d\n", i, i);
  // A second section named S0001 Docs is added at the end; value(1) must still give the first
  // section's N1.
  text += "[S0001 Docs]\nName=second of that name\n";
  const std::string path = (w.appDir / "list.ini").string();
  test::writeFile(path, text);
  const IniList list(w.context, path);
  // Each ten-character name takes 11 bytes with its terminator. 744 names use 8184 of the 8192
  // bytes, which leaves the 745th its first six characters, "S0744 ".
  ASSERT_EQ(list.sectionNames().size(), 745u);
  EXPECT_EQ(list.sectionNames()[744], "S0744 ");
  // The cut name matches no section, so its Name is empty.
  EXPECT_EQ(list.value(744, "Name"), "");
  EXPECT_EQ(list.value(1, "Name"), "N1");
  // Keys match ignoring case, and an index past the names that were read gives an empty value.
  EXPECT_EQ(list.value(743, "name"), "N743");
  EXPECT_EQ(list.value(800, "Name"), "");
}
