/*
 * Tests the repository generator. Each Generated builds a full tree, with main and second host
 * folders, from the fixture options. The tests then read it as the installer's pages would: wizard
 * rows, signed checksum lists, line lists, INI lists, help, upgrade information, readme and PDFs.
 * readLineList, distinct, categoryOf and expectValidPdf mirror those readers, so each test checks
 * what a reader would see, not just what files exist.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <regex>

#include "core/installer_constants.h"
#include "core/rtf_reader.h"
#include "components/wizard_pages.h"
#include "core/download_server.h"
#include "engine/signed_list.h"
#include "platform/ini_file.h"
#include "platform/text.h"
#include "platform/version_resource.h"
#include "support/repository_fixtures.h"
#include "vendor_world/profile_archive.h"
#include "vendor_world/vendor_documents.h"

namespace fs = std::filesystem;
using namespace lv;
using vendor::RepositoryGenerator;

namespace {

// The base URL written into every generated list; fileOf strips it off to map a URL back to its
// file.
constexpr const char* kUrl = "http://127.0.0.1:8765";

// Members initialise in declaration order: w first, so folder can use its directory, and
// repository can then use folder. Reordering them would read an unbuilt member.
struct Generated {
  test::TestWorld w;
  fs::path folder = w.dir.path() / "repository";
  // relative_path drops the server path's leading root. Appending an absolute path with `/` would
  // replace folder.
  fs::path repository = folder / "main" / fs::path(download_server::kRepositoryPath).relative_path();
  Generated() {
    std::string error;
    RepositoryGenerator generator(test::repositoryOptions(folder, kUrl));
    // Throwing with the generator's message aborts the test and shows the reason.
    if (!generator.generate(error)) throw std::runtime_error(error);
  }
  // The file a URL of the lists names.
  fs::path fileOf(const std::string& url) const {
    // EXPECT, not ASSERT, because gtest's ASSERT macros only work in functions returning void.
    EXPECT_TRUE(url.starts_with(kUrl)) << url;
    // For example, kUrl + "/a/b.zip" maps to folder/main/a/b.zip.
    return folder / "main" / fs::path(url.substr(std::string(kUrl).size())).relative_path();
  }
  std::string text(const std::string& name) const { return test::readFile(repository / name); }
};

// A line list read as the catalog pages read it: sections in file order,
// first non-empty value of each key, keys ignoring case, lines trimmed.
struct LineEntry {
  std::string section, name, className, versionLabel, url;
};
std::vector<LineEntry> readLineList(const std::string& text) {
  std::vector<LineEntry> entries;
  for (const auto& raw : split(text, '\n')) {
    const std::string line = trim(raw);
    // size > 2 requires a name between the brackets, so "[]" is not a section.
    if (line.size() > 2 && line.front() == '[' && line.back() == ']') {
      entries.emplace_back().section = line.substr(1, line.size() - 2);
      continue;
    }
    const auto equals = line.find('=');
    // Lines before the first section, lines without '=' and lines starting with '=' are skipped.
    if (entries.empty() || equals == std::string::npos || equals == 0) continue;
    const std::string key = line.substr(0, equals);
    LineEntry& e = entries.back();
    for (auto [name, field] : {std::pair{"Name", &e.name},
                               {"ClassName", &e.className},
                               {"VersionLabel", &e.versionLabel},
                               {"URL", &e.url}}) {
      // A field is filled only while it is empty, so a later repeat of a key never replaces a
      // non-empty value.
      if (equalsIgnoreCase(key, name) && field->empty()) *field = line.substr(equals + 1);
    }
  }
  return entries;
}

// Tabs: section names in order of first appearance, ignoring case.
template <typename T, typename Key>
std::vector<std::string> distinct(const std::vector<T>& items, Key key) {
  std::vector<std::string> tabs;
  for (const auto& item : items) {
    const std::string k = key(item);
    // A linear search keeps the first spelling of each name; a later name differing only in case
    // adds no tab.
    if (std::none_of(tabs.begin(), tabs.end(), [&](const std::string& t) { return equalsIgnoreCase(t, k); })) {
      tabs.push_back(k);
    }
  }
  return tabs;
}

// An INI list's tab: the part of a section name from its first blank on.
std::string categoryOf(const std::string& section) {
  // "12 Basics" gives " Basics", leading blank included. A name with no blank is returned whole,
  // which is why the expected tabs mix both forms.
  const auto blank = section.find(' ');
  return blank == std::string::npos ? section : section.substr(blank);
}

// A PDF whose cross-reference table points at its objects.
void expectValidPdf(const std::string& pdf, const std::string& what) {
  EXPECT_TRUE(pdf.starts_with("%PDF-1.4\n")) << what;
  EXPECT_TRUE(pdf.ends_with("%%EOF\n")) << what;
  // The last startxref counts. Its 10 characters ("startxref\n") are skipped, and stoul reads the
  // offset's digits up to the next line break.
  const auto start = pdf.rfind("startxref\n");
  ASSERT_NE(start, std::string::npos) << what;
  const std::size_t xref = std::stoul(pdf.substr(start + 10));
  // The offset must land exactly on the table's "xref\n" line.
  ASSERT_EQ(pdf.compare(xref, 5, "xref\n"), 0) << what;
  const std::string table = pdf.substr(xref);
  int object = 0;
  // In-use entries have a 10-digit offset, generation 00000 and 'n'; other entries, such as a free
  // one, do not match. The nth match must point at "n 0 obj".
  const std::regex entry(R"((\d{10}) 00000 n \n)");
  for (auto it = std::sregex_iterator(table.begin(), table.end(), entry); it != std::sregex_iterator(); ++it) {
    const std::size_t offset = std::stoul((*it)[1]);
    EXPECT_TRUE(pdf.substr(offset).starts_with(std::to_string(++object) + " 0 obj\n")) << what << " object " << object;
  }
  EXPECT_GE(object, 5) << what;
}

}  // namespace

TEST(RepositoryGenerator, WritesTheSameBytesEachTime) {
  // Two separate worlds must produce the same file list and identical bytes, so the output depends
  // only on the options.
  Generated a, b;
  const auto files = test::filesBelow(a.folder);
  ASSERT_EQ(files, test::filesBelow(b.folder));
  EXPECT_GT(files.size(), 50u);
  for (const auto& f : files) EXPECT_TRUE(test::readFile(a.folder / f) == test::readFile(b.folder / f)) << f;
}

TEST(RepositoryGenerator, EveryFileAPageRowNamesLiesAtItsServerPath) {
  Generated g;
  int rows = 0;
  for (const auto& page : wizardPages()) {
    for (const auto& row : page.rows) {
      // row.host picks which host folder the row's file must sit under.
      const fs::path host = g.folder / (row.host == ServerHost::second ? "second" : "main");
      EXPECT_TRUE(fs::is_regular_file(host / fs::path(row.serverPath).relative_path() / row.fileName))
          << row.componentName << ": " << row.fileName;
      ++rows;
    }
  }
  EXPECT_GT(rows, 25);
  EXPECT_TRUE(fs::is_regular_file(g.repository / vendor::kHelpArchive));
  EXPECT_TRUE(fs::is_regular_file(g.repository / vendor::kUpgradeInformation));
  // The second host serves the Virovo DER archive and its signed list.
  EXPECT_EQ(test::filesBelow(g.folder / "second"),
            (std::vector<std::string>{"SHA256SUMS", "SHA256SUMS.minisig",
                                      "files/Python/Modules/Advantech Roderu/bionicapi-1.0.0.3.zip"}));
}

TEST(RepositoryGenerator, EachHostsListNamesEveryOtherFileAndVerifiesWithTheDevelopmentKey) {
  Generated g;
  for (const char* host : {"main", "second"}) {
    SCOPED_TRACE(host);
    const fs::path root = g.folder / host;
    const std::string list = test::readFile(root / "SHA256SUMS");
    const auto signature = parseSignature(test::readFile(root / "SHA256SUMS.minisig"));
    ASSERT_TRUE(signature);
    // Each host's list must verify against the development public key.
    EXPECT_TRUE(signatureVerifies(*signature, list, {developmentPublicKey()}));
    const auto entries = parseChecksumList(list);
    ASSERT_TRUE(entries);
    auto files = test::filesBelow(root);
    std::erase_if(files, [](const std::string& f) { return f.starts_with("SHA256SUMS"); });
    // Equal counts plus the lookups below mean the list names every file except the two SHA256SUMS
    // files, and nothing more.
    EXPECT_EQ(entries->size(), files.size());
    for (const auto& f : files) {
      ASSERT_TRUE(entries->contains(f)) << f;
      Sha256Hasher hasher;
      hasher.update(test::readFile(root / f));
      EXPECT_EQ(entries->at(f), hasher.finish()) << f;
    }
  }
}

TEST(RepositoryGenerator, LineListsHoldSeveralTabsAndTheArchivesTheyName) {
  Generated g;
  struct Case {
    const char* list;
    std::size_t maxRows;  // what one tab shows
    bool profiles;        // else templates
  } cases[] = {{"526demo.txt", 9, true}, {"526STC.txt", 9, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.list);
    const std::string text = g.text(c.list);
    EXPECT_NE(text.find("\r\n"), std::string::npos);  // written as on Windows
    const auto entries = readLineList(text);
    const auto tabs = distinct(entries, [](const LineEntry& e) { return e.section; });
    EXPECT_GE(tabs.size(), 3u);
    std::size_t largest = 0;
    for (const auto& tab : tabs) {
      largest = std::max<std::size_t>(
          largest, std::count_if(entries.begin(), entries.end(), [&](const LineEntry& e) { return e.section == tab; }));
    }
    EXPECT_GT(largest, c.maxRows);
    // Exactly one entry lacks ClassName, so its Name names its folder instead.
    EXPECT_EQ(std::count_if(entries.begin(), entries.end(), [](const LineEntry& e) { return e.className.empty(); }), 1);
    for (const auto& e : entries) {
      SCOPED_TRACE(e.name);
      ASSERT_FALSE(e.name.empty() || e.versionLabel.empty());
      const fs::path archive = g.fileOf(e.url);
      // Each archive unpacks into its own folder, named by the archive's stem.
      const fs::path unpacked = g.w.dir.path() / "unpacked" / archive.stem();
      ASSERT_TRUE(test::unpack(*g.w.machine, archive, unpacked));
      const std::string folder = e.className.empty() ? e.name : e.className;
      if (c.profiles) {
        // The profile's own folder, with the version the list gives.
        EXPECT_TRUE(fs::is_regular_file(unpacked / folder / vendor::kProfileFile));
        EXPECT_EQ(platform::getPrivateProfileString("Identification", "VersionLabel", "", 1024,
                                                    unpacked / folder / vendor::kProfileSettingsFile),
                  e.versionLabel);
      } else {
        // The folder named by class and version, the version in four numbers.
        EXPECT_TRUE(std::regex_match(e.versionLabel, std::regex(R"(\d+\.\d+\.\d+\.\d+)")));
        EXPECT_TRUE(fs::is_directory(unpacked / (folder + "_" + e.versionLabel)));
        // A template archive holds exactly two files in all.
        EXPECT_EQ(test::filesBelow(unpacked).size(), 2u);
      }
    }
  }
}

TEST(RepositoryGenerator, IniListsMakeTabsOfTheirSectionNames) {
  Generated g;
  const fs::path tutorials = g.repository / "526tutorials.ini.txt";
  const auto sections = platform::getPrivateProfileSectionNames(8192, tutorials);
  const auto tabs = distinct(sections, categoryOf);
  // Tabs keep first-appearance order. Only "Basics" comes from a section name without a blank.
  EXPECT_EQ(tabs, (std::vector<std::string>{" Getting Started", " Image Processing", " Python Scripting", "Basics"}));
  int withoutName = 0;
  for (const auto& section : sections) {
    SCOPED_TRACE(section);
    auto value = [&](const char* key) { return platform::getPrivateProfileString(section, key, "", 1024, tutorials); };
    std::string folder = value("Name");
    // One section has no Name and falls back to its Caption, which the count below pins to exactly
    // one.
    if (folder.empty()) {
      folder = value("Caption");
      ++withoutName;
    }
    const fs::path unpacked = g.w.dir.path() / "tutorials" / folder;
    ASSERT_TRUE(test::unpack(*g.w.machine, g.fileOf(value("URL")), unpacked));
    // The PDF and the profile's archive, which holds the profile's folder.
    expectValidPdf(test::readFile(unpacked / value("PDFName")), value("PDFName"));
    const fs::path profiles = g.w.dir.path() / "profiles";
    // The tutorial's profile archive must unpack to a folder named by ProfileName, with the
    // profile file inside.
    ASSERT_TRUE(test::unpack(*g.w.machine, unpacked / value("ProfileZIP"), profiles));
    EXPECT_TRUE(fs::is_regular_file(profiles / value("ProfileName") / vendor::kProfileFile));
  }
  EXPECT_EQ(withoutName, 1);

  const fs::path resources = g.repository / "526resorces.ini.txt";
  const auto links = platform::getPrivateProfileSectionNames(8192, resources);
  EXPECT_GE(distinct(links, categoryOf).size(), 3u);
  int right = 0, pdfs = 0;
  for (const auto& section : links) {
    const std::string url = platform::getPrivateProfileString(section, "URL", "", 1024, resources);
    const std::string document = test::readFile(g.fileOf(url));
    if (url.ends_with(".pdf")) {
      expectValidPdf(document, url);
      ++pdfs;
    } else {
      EXPECT_TRUE(document.starts_with("<html>")) << url;
    }
    if (platform::getPrivateProfileString(section, "Column", "", 1024, resources) == "2") ++right;
  }
  // Column 2 puts some links, but not all, in the right-hand column.
  EXPECT_GT(right, 0);
  EXPECT_LT(right, static_cast<int>(links.size()));
  EXPECT_GT(pdfs, 0);
}

TEST(RepositoryGenerator, TheHelpHasATopicForEveryPage) {
  Generated g;
  const fs::path unpacked = g.w.dir.path() / "help";
  ASSERT_TRUE(test::unpack(*g.w.machine, g.repository / vendor::kHelpArchive, unpacked));
  const std::string index = test::readFile(unpacked / "_Help" / "LumivantVisionSoftware" / "index.htm");
  ASSERT_FALSE(index.empty());
  for (const auto& page : wizardPages()) {
    // The help index must hold an anchor name="Page=<pageName>" for every wizard page.
    EXPECT_NE(index.find(std::string("name=\"Page=") + page.pageName + "\""), std::string::npos) << page.pageName;
  }
}

TEST(RepositoryGenerator, TheUpgradeInformationAnnouncesANewerBuild) {
  Generated g;
  const fs::path info = g.repository / vendor::kUpgradeInformation;
  auto value = [&](const char* key) {
    return platform::getPrivateProfileString("Version Upgrade Info", key, "", 1024, info);
  };
  EXPECT_NE(value("LatestVersionName"), kApplicationTitle);
  EXPECT_EQ(value("LatestVersionNumber"), "9.3.0.527");
  const std::string notes = test::readFile(g.fileOf(value("ReleaseNotesFilePath") + value("ReleaseNotesFileName")));
  EXPECT_TRUE(notes.starts_with("{\\rtf1")) << notes;

  const fs::path installer = g.fileOf(value("InstallerFilePath") + value("InstallerFileName"));
  const auto version = platform::readFileVersion(installer);
  ASSERT_TRUE(version);
  EXPECT_EQ(version->text(), "9.3.0.527");
  // The offered installer has the same size as the built one, while its version resource reads the
  // newer number.
  EXPECT_EQ(fs::file_size(installer), fs::file_size(LV_INSTALLER_EXE));
  EXPECT_EQ(platform::readFileVersion(fs::path(LV_INSTALLER_EXE))->text(), "9.3.0.526");
}

TEST(RepositoryGenerator, ReadmeAndDocumentsAreWellFormed) {
  Generated g;
  const std::string readme = g.text("526readme.rtf");
  // The readme is RTF in code page 1252, and the parts below are control words it must use.
  EXPECT_TRUE(readme.starts_with("{\\rtf1\\ansi\\ansicpg1252"));
  EXPECT_EQ(std::count(readme.begin(), readme.end(), '{') - std::count(readme.begin(), readme.end(), '}'),
            0);  // no escaped braces in our texts
  for (const char* part : {"\\fs32 ", "\\b ", "\\b0 ", "{\\pntext\\f1\\'b7\\tab}", "\\'a9 2012 Norvanta AS"}) {
    EXPECT_NE(readme.find(part), std::string::npos) << part;
  }
  // As our reader makes it out: a bold coloured title, bullets, and the
  // quotes and dashes of code page 1252.
  const RichText notes = readRichText(readme);
  ASSERT_FALSE(notes.paragraphs.empty());
  const RichTextFormat& title = notes.paragraphs.front().runs.front().format;
  EXPECT_TRUE(title.bold);
  EXPECT_TRUE(title.colour.has_value());
  const std::string text = plainText(notes);
  for (const char* part : {"\xE2\x80\xA2 Install the pre-requisites first", "What\xE2\x80\x99s new in 9.3",
                           "\xE2\x80\x9CKorlib2\xE2\x80\x9D", "build \xE2\x80\x93 the file", "\xC2\xA9 2012"}) {
    EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
  }
  int pdfs = 0;
  for (const auto& name : test::filesBelow(g.repository)) {
    if (name.ends_with(".pdf")) {
      expectValidPdf(test::readFile(g.repository / name), name);
      ++pdfs;
    }
  }
  // Every PDF in the repository must pass the cross-reference walk, and there must be at least
  // five of them.
  EXPECT_GE(pdfs, 5);
}

TEST(RepositoryGenerator, RefusesToWriteWithoutItsProgramsOrWithABadUrl) {
  test::TempDir dir;
  auto options = test::repositoryOptions(dir.path() / "r", kUrl);
  struct Case {
    std::function<void(vendor::RepositoryOptions&)> change;
    std::string error;
  } cases[] = {
      {[&](auto& o) { o.mainApplication = dir.path() / "Lumivant.exe"; }, "no program at"},
      {[&](auto& o) { o.installer = dir.path(); }, "no program at"},
      {[](auto& o) { o.mainUrl = "ftp://127.0.0.1"; }, "must begin with http://"},
  };
  for (const auto& c : cases) {
    // Each case starts from a copy of the valid options, so one change never carries into the next
    // case.
    auto changed = options;
    c.change(changed);
    std::string error;
    EXPECT_FALSE(RepositoryGenerator(changed).generate(error));
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
  // None of the refused runs left a main folder behind.
  EXPECT_FALSE(fs::exists(dir.path() / "r" / "main"));
}
