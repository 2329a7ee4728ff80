/*
 * Checks CatalogList, which reads line lists where a [header] line opens an entry and Name,
 * ClassName, VersionLabel and URL lines fill it. One table of texts pins the parsing rules for
 * letter case, blanks, repeated keys, line ends and NUL. A second test pins the result codes of
 * load and loadReadings and what each leaves in entries. loadReadings takes two readings of one
 * file: the first sets how many entries there are and the second fills them, so a mismatch shows
 * as -2 or -3.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "catalogs/catalog_list.h"
#include "support/test_support.h"

namespace fs = std::filesystem;
using namespace lv;

namespace {

// An entry as "section|name|className|versionLabel|url".
std::vector<std::string> flat(const CatalogList& list) {
  std::vector<std::string> out;
  // Missing fields come out as empty strings, so "2D||||" is an entry with a section and nothing
  // else.
  for (const CatalogEntry& e : list.entries) {
    out.push_back(e.section + "|" + e.name + "|" + e.className + "|" + e.versionLabel + "|" + e.url);
  }
  return out;
}

}  // namespace

TEST(CatalogList, ReadsEntriesAndSectionsOfLineLists) {
  // entries holds flat() strings in file order, and sections holds the expected distinctSections
  // output.
  struct Case {
    const char* what;
    std::string text;
    std::vector<std::string> entries;
    std::vector<std::string> sections;
  } cases[] = {
      {"a zero-byte file", "", {}, {}},
      {"one item", "[2D]\r\nName=Blob\r\nClassName=Blob2D\r\nVersionLabel=9.3\r\nURL=http://h/a.zip\r\n",
       {"2D|Blob|Blob2D|9.3|http://h/a.zip"}, {"2D"}},
      {"the first value wins", "[2D]\nName=First\nName=Second\n", {"2D|First|||"}, {"2D"}},
      {"an empty first value is passed over", "[2D]\nName=\nName=Second\n", {"2D|Second|||"}, {"2D"}},
      {"two sections of one header", "[2D]\nName=a\n[2D]\nName=b\n", {"2D|a|||", "2D|b|||"}, {"2D"}},
      {"letter case of headers", "[2D]\n[3D]\n[2d]\n", {"2D||||", "3D||||", "2d||||"}, {"2D", "3D"}},
      {"blanks before the bracket, [] no header", "  [2D]\n[]\nName=x\n", {"2D|x|||"}, {"2D"}},
      {"blanks inside the brackets stay", "[ 2D ]\n", {" 2D ||||"}, {" 2D "}},
      {"keys ignore case", "[2D]\nNAME=x\nurl=u\n", {"2D|x|||u"}, {"2D"}},
      {"a blank before the equals sign", "[2D]\nName =x\n", {"2D||||"}, {"2D"}},
      {"a value keeps further equals signs", "[2D]\nURL=http://h/a?b=c\n", {"2D||||http://h/a?b=c"}, {"2D"}},
      {"keys before any header are ignored", "Name=lost\n[2D]\n", {"2D||||"}, {"2D"}},
      {"other keys and lines are ignored", "; note\n[2D]\nColour=red\n=x\ntext\n", {"2D||||"}, {"2D"}},
      {"a last line without its end", "[2D]\r\nName=x", {"2D|x|||"}, {"2D"}},
      {"a line ends at a NUL", std::string("[2D]\nName=ab\0cd\n", 16), {"2D|ab|||"}, {"2D"}},
      {"trailing blanks and a lone CR", "[2D]  \r\nName=x \r\r\n", {"2D|x|||"}, {"2D"}},
  };
  // Every text, including the zero-byte one, must load with 1 and leave loaded, path and
  // entryCount matching what was parsed.
  for (const auto& c : cases) {
    test::TestWorld w;
    const fs::path file = w.dir.path() / "526demo.txt";
    test::writeFile(file, c.text);
    CatalogList list(w.context.files());
    EXPECT_EQ(list.load(file.string()), 1) << c.what;
    EXPECT_TRUE(list.loaded) << c.what;
    EXPECT_EQ(list.path, file.string()) << c.what;
    EXPECT_EQ(flat(list), c.entries) << c.what;
    EXPECT_EQ(list.entryCount, static_cast<int>(c.entries.size())) << c.what;
    // The stale value shows that distinctSections replaces its output. Sections are compared
    // ignoring case, so "[2d]" adds no section after "2D" while still making an entry of its own.
    std::vector<std::string> sections{"stale"};
    EXPECT_EQ(list.distinctSections(&sections), 1) << c.what;
    EXPECT_EQ(sections, c.sections) << c.what;
  }
}

TEST(CatalogList, ResultsOfMissingAndChangingFiles) {
  test::TestWorld w;
  CatalogList list(w.context.files());
  const fs::path file = w.dir.path() / "526STC.txt";
  test::writeFile(file, "[2D]\nName=a\n");
  // A good first read gives the list content, so the steps that follow show what a failed load
  // discards.
  ASSERT_EQ(list.load(file.string()), 1);
  // A missing file leaves nothing of the last reading.
  EXPECT_EQ(list.load((w.dir.path() / "missing.txt").string()), -1);
  // After -1, loaded stays true but entries and entryCount are reset, and distinctSections answers
  // -1 even without an output vector.
  EXPECT_TRUE(list.loaded);
  EXPECT_TRUE(list.entries.empty());
  EXPECT_EQ(list.entryCount, 0);
  EXPECT_EQ(list.distinctSections(nullptr), -1);

  // Changed between the two readings: the entries read so far remain.
  const std::string_view one = "[2D]\nName=a\n";
  const std::string_view two = "[2D]\nName=a\n[3D]\nName=b\n";
  // The first reading counts one header and the second finds two, so the result is -2 and only the
  // one counted entry, 2D|a, is kept.
  EXPECT_EQ(list.loadReadings("x", &one, &two), -2);
  EXPECT_EQ(flat(list), std::vector<std::string>{"2D|a|||"});
  // In the reverse case two headers are counted and one is filled, so the second entry stays
  // empty, the result is -3 and entryCount stays 2.
  EXPECT_EQ(list.loadReadings("x", &two, &one), -3);
  EXPECT_EQ(flat(list), (std::vector<std::string>{"2D|a|||", "||||"}));
  EXPECT_EQ(list.entryCount, 2);
  // Opened the first time only: as many empty entries as headers, -3.
  EXPECT_EQ(list.loadReadings("x", &two, nullptr), -3);
  EXPECT_EQ(flat(list), (std::vector<std::string>{"||||", "||||"}));
  // Not opened at all: nothing counted, nothing to miss.
  EXPECT_EQ(list.loadReadings("x", nullptr, nullptr), 1);
  EXPECT_TRUE(list.entries.empty());
  // A folder of that name exists but does not read as a file.
  fs::create_directories(w.dir.path() / "folder.txt");
  // Unlike the missing path above, a folder gives 1, and no entries are read from it.
  EXPECT_EQ(list.load((w.dir.path() / "folder.txt").string()), 1);
  EXPECT_TRUE(list.entries.empty());
}
