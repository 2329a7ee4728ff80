#include "platform/ini_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/last_error.h"
#include "platform/win_types.h"
#include "support/test_support.h"

namespace fs = std::filesystem;
using lv::platform::getPrivateProfileSectionNames;
using lv::platform::getPrivateProfileString;

namespace {

constexpr size_t kBuffer = 1024;

const char* const kSample =
    "; a comment before everything\r\n"
    "Orphan=before any section\r\n"
    "[General]\r\n"
    "  Name  =   Lumivant Vision   \r\n"
    "Quoted=\"  kept blanks  \"\r\n"
    "Single='single'\r\n"
    "Unbalanced=\"open\r\n"
    "Empty=\r\n"
    "Dup=first\r\n"
    "DUP=second\r\n"
    "Semi=a;b\r\n"
    "Eq=a=b\r\n"
    ";Commented=yes\r\n"
    "NoEquals\r\n"
    "[general]\r\n"
    "Name=second section\r\n"
    "Other=only in the second\r\n"
    "[ T01 Getting Started ]\n"
    "Title=Getting Started\n";

}  // namespace

TEST(IniFile, ValuesFollowTheProfileRules) {
  lv::test::TempDir dir;
  const fs::path file = dir.path() / "list.ini";
  lv::test::writeFile(file, kSample);
  struct Case {
    std::string section;
    std::string key;
    std::string defaultValue;
    std::string expected;
  } cases[] = {
      {"General", "Name", "", "Lumivant Vision"},
      {"GENERAL", "nAmE", "", "Lumivant Vision"},  // sections and keys ignore case
      {"General", "Quoted", "", "  kept blanks  "},  // one pair of quotes goes, what it held stays
      {"General", "Single", "", "single"},
      {"General", "Unbalanced", "", "\"open"},
      {"General", "Empty", "default", ""},  // present but empty is not missing
      {"General", "Dup", "", "first"},  // the first key wins
      {"General", "Semi", "", "a;b"},  // ';' starts a comment only at the start of a line
      {"General", "Eq", "", "a=b"},
      {"General", "Commented", "none", "none"},
      {"General", "NoEquals", "none", "none"},
      {"General", "Other", "none", "none"},  // only the first section of a name is read
      {"General", "Orphan", "none", "none"},
      {"T01 Getting Started", "Title", "", "Getting Started"},
      {"Missing", "Name", "  default  ", "  default"},  // a default loses its trailing blanks only
      {"General", "Missing", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(getPrivateProfileString(c.section, c.key, c.defaultValue, kBuffer, file), c.expected)
        << c.section << "/" << c.key;
  }
  EXPECT_EQ(getPrivateProfileSectionNames(8192, file),
            (std::vector<std::string>{"General", "general", "T01 Getting Started"}));
}

TEST(IniFile, MissingFilesAndFilesWithoutSections) {
  lv::test::TempDir dir;
  const fs::path missing = dir.path() / "missing.ini";
  const fs::path flat = dir.path() / "flat.ini";
  lv::test::writeFile(flat, "Key=value\nOther=x\n");
  for (const auto& file : {missing, flat}) {
    EXPECT_EQ(getPrivateProfileString("Key", "Key", "default", kBuffer, file), "default") << file;
    EXPECT_TRUE(getPrivateProfileSectionNames(8192, file).empty()) << file;
  }
}

TEST(IniFile, ValuesAreCutToTheBuffer) {
  lv::test::TempDir dir;
  const fs::path file = dir.path() / "upgrade.ini";
  struct Case {
    std::string value;
    size_t buffer;
    std::string expected;
  } cases[] = {
      {std::string(1023, 'v'), kBuffer, std::string(1023, 'v')},
      {std::string(1024, 'v'), kBuffer, std::string(1023, 'v')},
      {std::string(5000, 'v'), kBuffer, std::string(1023, 'v')},
      {"\"" + std::string(1030, 'q') + "\"", kBuffer, std::string(1023, 'q')},  // quotes go before the cut
      {"abc", 1, ""},
      {"abc", 0, ""},
  };
  for (const auto& c : cases) {
    lv::test::writeFile(file, "[Upgrade]\nLatestVersionName=" + c.value + "\n");
    EXPECT_EQ(getPrivateProfileString("Upgrade", "LatestVersionName", "", c.buffer, file), c.expected)
        << c.value.size() << " in " << c.buffer;
  }
  // A default is cut the same way.
  EXPECT_EQ(getPrivateProfileString("None", "None", std::string(2000, 'd'), kBuffer, file), std::string(1023, 'd'));
}

TEST(IniFile, SectionNamesAreCutToTheBuffer) {
  lv::test::TempDir dir;
  const fs::path file = dir.path() / "names.ini";
  lv::test::writeFile(file, "[abc]\n[defgh]\n[ij]\n");
  // The buffer holds each name with its NUL and one more NUL at the end; the
  // name that straddles the end is cut, the ones after it are dropped.
  struct Case {
    size_t buffer;
    std::vector<std::string> names;
  } cases[] = {
      {8192, {"abc", "defgh", "ij"}}, {14, {"abc", "defgh", "ij"}}, {13, {"abc", "defgh", "i"}},
      {12, {"abc", "defgh"}},         {8, {"abc", "de"}},           {6, {"abc"}},
      {5, {"abc"}},                   {4, {"ab"}},                  {2, {}},
      {0, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(getPrivateProfileSectionNames(c.buffer, file), c.names) << c.buffer;
}

TEST(IniFile, WrittenValuesReadBack) {
  lv::test::TempDir dir;
  const fs::path file = dir.path() / "General.Ini";
  lv::test::writeFile(file, "; profile\n[Identification]\nVersionLabel=1.0\nName=Demo\n\n[Other]\nKey=x\n");
  struct Step {
    std::string section;
    std::string key;
    std::string value;
  } steps[] = {
      {"identification", "versionlabel", "2.0"},  // replaces the key of any case
      {"Identification", "Added", "new"},  // added to the section
      {"New Section", "Key", "v"},  // the section is made
      {"Other", "Key", "y"},
  };
  for (const auto& s : steps) ASSERT_TRUE(lv::platform::writePrivateProfileString(s.section, s.key, s.value, file));
  for (const auto& s : steps) {
    EXPECT_EQ(getPrivateProfileString(s.section, s.key, "", kBuffer, file), s.value) << s.section << "/" << s.key;
  }
  EXPECT_EQ(getPrivateProfileString("Identification", "Name", "", kBuffer, file), "Demo");
  EXPECT_EQ(getPrivateProfileSectionNames(8192, file),
            (std::vector<std::string>{"Identification", "Other", "New Section"}));
  EXPECT_TRUE(lv::test::readFile(file).starts_with("; profile\n"));

  // A read-only file stays as it is, even for root.
  const std::string before = lv::test::readFile(file);
  ::chmod(file.c_str(), 0444);
  EXPECT_FALSE(lv::platform::writePrivateProfileString("Other", "Key", "z", file));
  EXPECT_EQ(lv::platform::lastError(), lv::win::ERROR_ACCESS_DENIED);
  EXPECT_EQ(lv::test::readFile(file), before);
}
