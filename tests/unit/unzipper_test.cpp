/*
 * Tests CUnzipper through its static extractArchive and verifyArchive calls and through the open,
 * move, read and extract methods that walk one entry at a time. The archives come from the test
 * zip builder or from the zip command-line tool. The fixture gives each test a TestWorld whose
 * Files view maps Windows paths onto a host folder, one archive path inside it, and helpers that
 * read back contents, attributes and last-write times. The failure tests snapshot the whole C:
 * drive before extracting and require it unchanged afterwards. Time zones are switched per test
 * through TZ, because entry times are read as local time.
 */
#include "engine/unzipper.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <functional>
#include <optional>

#include "core/start_up.h"
#include "platform/shell.h"
#include "platform/win_types.h"
#include "support/disk_fixtures.h"
#include "support/program_fixtures.h"
#include "support/test_support.h"
#include "support/test_http_server.h"
#include "support/test_zip_builder.h"

namespace fs = std::filesystem;
using namespace lv;
using test::ZipItem;

namespace {

// Sets the time zone for one test and puts the previous one back.
class TimeZone {
 public:
  // The old TZ is kept only if set, so the destructor either restores it or removes the variable;
  // tzset makes the C library reread TZ after each change.
  explicit TimeZone(const char* zone) {
    if (const char* old = std::getenv("TZ")) previous_ = old;
    ::setenv("TZ", zone, 1);
    ::tzset();
  }
  ~TimeZone() {
    if (previous_) {
      ::setenv("TZ", previous_->c_str(), 1);
    } else {
      ::unsetenv("TZ");
    }
    ::tzset();
  }

 private:
  std::optional<std::string> previous_;
};

class Unzipper : public ::testing::Test {
 protected:
  bool extract(const std::string& folder = "C:\\Out") {
    // The static entry point, called without a reason string.
    return CUnzipper::extractArchive(files, archive.string(), folder);
  }
  std::string content(const std::string& path) {
    std::string out;
    files.readFile(path, out);
    return out;
  }
  bool exists(const std::string& path) { return fileExists(files, path); }
  bool isFolder(const std::string& path) {
    const auto attributes = files.getAttributes(path);
    // INVALID_FILE_ATTRIBUTES has every bit set, so a missing path must be ruled out before the
    // directory bit is tested.
    return attributes != win::INVALID_FILE_ATTRIBUTES && (attributes & win::FILE_ATTRIBUTE_DIRECTORY);
  }
  std::int64_t lastWrite(const std::string& path) {
    const auto found = files.find(path);
    // -1 for a missing file, which no expected time here equals.
    return found.empty() ? -1 : found[0].lastWriteTime;
  }

  test::TestWorld w;
  platform::Files& files = w.context.files();
  const fs::path archive = w.dir.path() / "archive.zip";
};

// Last-write times are compared in nanoseconds, so seconds are scaled by 10^9.
constexpr std::int64_t kSecond = 1000000000LL;

}  // namespace

TEST_F(Unzipper, FolderAndFileEntriesGetTheEntryTimeReadAsLocalTime) {
  struct Case {
    const char* zone;
    std::int64_t utcSeconds;  // 2021-07-15 10:20:30 on the zone's clock
  };
  // POSIX TZ signs run the other way: 'UTC-2' is two hours ahead, so the same clock reading is
  // 7200 s earlier in UTC (1626344430 − 7200 = 1626337230); 'UTC+5' is 18000 s later (1626362430).
  const Case cases[] = {{"UTC0", 1626344430}, {"UTC-2", 1626337230}, {"UTC+5", 1626362430}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.zone);
    TimeZone zone(c.zone);
    // Each zone rewrites the archive, and its extraction overwrites the previous case's file in
    // the same C:\Out.
    ASSERT_TRUE(test::writeZip(archive, {test::zipFolder("a/"),
                                         {"a/b.txt", "bee", test::dosDateTime(2021, 7, 15, 10, 20, 30)}}));
    ASSERT_TRUE(extract());
    EXPECT_TRUE(isFolder("C:\\Out\\a"));
    EXPECT_EQ(content("C:\\Out\\a\\b.txt"), "bee");
    EXPECT_EQ(lastWrite("C:\\Out\\a\\b.txt"), c.utcSeconds * kSecond);
  }
}

TEST_F(Unzipper, FoldersWithoutEntriesOfTheirOwnAreMadeOnTheWay) {
  // Larger than the copy buffer, so that it takes several reads.
  const std::string big = test::patternBody(CUnzipper::kCopyBuffer * 3 + 17);
  ASSERT_TRUE(test::writeZip(archive, {{"x/y/z.bin", big}, {"x/top.txt", "top"}}));
  // Neither C:\Deep nor C:\Deep\Er exists beforehand, and x/y has no folder entry in the archive.
  ASSERT_TRUE(extract("C:\\Deep\\Er\\Out"));
  EXPECT_TRUE(isFolder("C:\\Deep\\Er\\Out\\x\\y"));
  // EXPECT_TRUE on == keeps a failure from printing the whole multi-buffer content.
  EXPECT_TRUE(content("C:\\Deep\\Er\\Out\\x\\y\\z.bin") == big);
  EXPECT_EQ(content("C:\\Deep\\Er\\Out\\x\\top.txt"), "top");
}

TEST_F(Unzipper, ExtractingTwiceOverwritesEveryFileWithoutAsking) {
  ASSERT_TRUE(test::writeZip(archive, {test::zipFolder("d/"), {"d/one.txt", "1"}, {"two.txt", "2"}}));
  ASSERT_TRUE(extract());
  ASSERT_TRUE(files.writeFile("C:\\Out\\d\\one.txt", "changed"));
  ASSERT_TRUE(files.writeFile("C:\\Out\\two.txt", "changed too"));
  ASSERT_TRUE(extract());
  EXPECT_EQ(content("C:\\Out\\d\\one.txt"), "1");
  EXPECT_EQ(content("C:\\Out\\two.txt"), "2");
  // The user was asked nothing about the overwritten files.
  EXPECT_TRUE(w.ui.asked().empty());
}

TEST_F(Unzipper, ArchivesThatCannotBeExtractedGiveFalse) {
  struct Case {
    const char* name;
    std::function<void()> prepare;
    std::string archivePath;
  };
  const std::string path = archive.string();
  // Each case writes its own inputs, and the loop deletes the archive and C:\Out after it, so no
  // case sees another's files.
  const Case cases[] = {
      {"no entries", [&] { ASSERT_TRUE(test::writeZip(archive, {})); }, path},
      {"not a zip", [&] { test::writeFile(archive, test::patternBody(5000)); }, path},
      {"missing archive", [] {}, (w.dir.path() / "none.zip").string()},
      {"no path", [] {}, ""},
      {"destination is a file",
       [&] {
         ASSERT_TRUE(test::writeZip(archive, {{"in.txt", "in"}}));
         // C:\Out is a plain file here, so the destination folder cannot be made.
         ASSERT_TRUE(files.writeFile("C:\\Out", "a file"));
       },
       path},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.prepare();
    EXPECT_FALSE(CUnzipper::extractArchive(files, c.archivePath, "C:\\Out"));
    // Besides failing, no case may leave a destination folder behind.
    EXPECT_FALSE(isFolder("C:\\Out"));
    fs::remove(archive);
    // Also removes the plain file the last case put at C:\Out.
    files.deleteFile("C:\\Out");
  }
}

// Whatever fails, and wherever in the archive: the destination keeps exactly
// what it held (a fresh one is not even made), nothing is left beside it, and
// the reason names what went wrong.
TEST_F(Unzipper, AFailingArchiveLeavesNothingNewBehind) {
  const std::string marker = "MARKER-OF-A-DAMAGED-ENTRY";
  const std::string big = test::patternBody(256 * 1024);
  const auto time = test::dosDateTime(2020, 1, 1, 0, 0, 0);
  // Builds an entry whose recorded size differs from its real data, for the short, long and bomb
  // cases.
  auto lying = [](std::string name, std::string data, std::uint64_t declared) {
    ZipItem item(std::move(name), std::move(data));
    item.declaredSize = declared;
    return item;
  };
  struct Case {
    const char* name;
    std::vector<ZipItem> last;  // after one.txt, d/ and d/two.txt
    std::string reason;         // a part of the reason given
    std::function<void()> prepare = [] {};
    // When set, the extractor is run with kFreeSpaceVariable overridden to this text.
    std::optional<std::string> freeSpace = std::nullopt;
    // Non-zero puts a test::FileSizeLimit of that many bytes in place during the extraction only.
    std::uint64_t fileSizeLimit = 0;
    bool intoExistingOnly = false;  // the case needs the destination's old files
    bool sound = false;             // the archive itself is whole
  };
  // Worked numbers: the bomb declares 2ull << 30 = 2147483648 bytes, reported as 2048.0 MB, for
  // 1024 real bytes. big is 262144 bytes, above the free-space override of 100000 and above the
  // 65536-byte size limit, so the write of big.bin fails partway. The four cases marked sound fail
  // only at the destination, so verifyArchive passes them. The truncated case expects an empty
  // reason.
  const Case cases[] = {
      {"climbs out with .., last", {{"../escaped.txt", "3"}}, "would be written outside the folder"},
      {"climbs out with backslashes", {{"a\\..\\..\\escaped.txt", "3"}}, "would be written outside"},
      {"absolute name", {{"/escaped.txt", "3"}}, "would be written outside"},
      {"drive letter", {{"C:\\escaped.txt", "3"}}, "would be written outside"},
      {"symbolic link", {{"link", "/etc", time, 0120777u << 16, test::kMadeByUnix}}, "is a link"},
      {"name longer than 259 bytes", {{"d/" + std::string(130, 'n') + "/" + std::string(130, 'm'), "3"}},
       "its name is too long"},
      {"check sum does not match",
       {{"three.txt", marker, time, 0, 0, true}, {"four.txt", "4"}},
       "three.txt' in the archive",
       [&] {
         // Changes one byte of the marker in the archive file, so the entry's data no longer
         // matches its check sum; the marker must be found as written for this to work.
         std::string bytes = test::readFile(archive);
         const auto at = bytes.find(marker);
         ASSERT_NE(at, std::string::npos);
         bytes[at] = 'X';
         test::writeFile(archive, bytes);
       }},
      {"data shorter than declared", {lying("short.bin", "only this", 5000)}, "short.bin' in the archive"},
      {"data longer than declared", {lying("long.bin", big, 1000)}, "long.bin' in the archive"},
      {"bomb: 1 KB that declares 2 GB", {lying("bomb.bin", std::string(1024, '\0'), 2ull << 30)},
       "would unpack to 2048.0 MB"},
      {"declared sizes above the free space", {{"big.bin", big}}, "Not enough free disk space", [] {}, "100000", 0,
       false, true},
      {"disk full while writing", {{"big.bin", big}}, "Unable to write the file '{out}\\big.bin'", [] {},
       std::nullopt, 64 * 1024, false, true},
      {"read-only file in the way", {{"old.txt", "new"}}, "Unable to replace 'C:\\Out\\old.txt'",
       [&] { ASSERT_TRUE(files.setAttributes("C:\\Out\\old.txt", win::FILE_ATTRIBUTE_READONLY)); }, std::nullopt, 0,
       true, true},
      {"folder in the way", {{"sub/x.txt", "x"}, {"old.txt/y.txt", "y"}}, "Unable to replace 'C:\\Out\\old.txt'",
       [] {}, std::nullopt, 0, true, true},
      {"truncated archive", {{"four.txt", big}}, "",
       [&] { fs::resize_file(archive, fs::file_size(archive) / 2); }},
  };
  // Into a folder that holds files, and into one that is yet to be made.
  for (const std::string destination : {"C:\\Out", "C:\\New\\Deeper\\Out"}) {
    for (const auto& c : cases) {
      // The read-only and folder-in-the-way cases need old.txt, and only C:\Out is seeded with it.
      if (c.intoExistingOnly && destination != "C:\\Out") continue;
      SCOPED_TRACE(destination + ": " + c.name);
      const auto drive = files.hostPath("C:\\");
      fs::remove_all(files.hostPath(destination));
      // Removing C:\New too leaves the deeper destination's parents absent, so the snapshot shows
      // that not even they were made.
      fs::remove_all(files.hostPath("C:\\New"));
      // C:\Out starts with a one.txt the archive would replace and an old.txt it does not hold.
      if (destination == "C:\\Out") {
        ASSERT_TRUE(files.createDirectories("C:\\Out\\d"));
        ASSERT_TRUE(files.writeFile("C:\\Out\\one.txt", "old one"));
        ASSERT_TRUE(files.writeFile("C:\\Out\\old.txt", "kept"));
      }
      std::vector<ZipItem> items{{"one.txt", "1"}, test::zipFolder("d/"), {"d/two.txt", "2"}};
      items.insert(items.end(), c.last.begin(), c.last.end());
      ASSERT_TRUE(test::writeZip(archive, items));
      c.prepare();
      // Taken after prepare, so whatever prepare changed counts as the starting state.
      const auto before = test::treeSnapshot(drive);
      std::string reason;
      bool extracted = true;
      {
        // The override and the limit live only in this block, so the snapshot check and
        // verifyArchive below run without them.
        std::optional<test::EnvironmentOverride> space;
        if (c.freeSpace) space.emplace(platform::kFreeSpaceVariable, *c.freeSpace);
        std::optional<test::FileSizeLimit> limit;
        if (c.fileSizeLimit) limit.emplace(c.fileSizeLimit);
        extracted = CUnzipper::extractArchive(files, archive.string(), destination, &reason);
      }
      EXPECT_FALSE(extracted);
      EXPECT_EQ(test::treeSnapshot(drive), before);
      std::string part = c.reason;
      // '{out}' stands in the expected text for the destination, since the disk-full message names
      // the file under it.
      if (const auto at = part.find("{out}"); at != std::string::npos) part.replace(at, 5, destination);
      EXPECT_NE(reason.find(part), std::string::npos) << reason;
      // For an empty expected part find always succeeds, so this equality is what checks that a
      // truncated archive gives no reason.
      if (c.reason.empty()) {
        EXPECT_EQ(reason, "");
      }
      // Read through without writing, only a damaged or refused archive fails.
      EXPECT_EQ(CUnzipper::verifyArchive(files, archive.string()), c.sound);
      // Clearing the read-only bit lets the next iteration's remove_all delete old.txt.
      files.setAttributes("C:\\Out\\old.txt", 0);
    }
  }
}

// What the archive holds replaces what was there, in the letter case it had;
// what it does not hold stays; nothing is left beside the destination.
TEST_F(Unzipper, ASuccessfulArchiveReplacesItsFilesAndLeavesTheRest) {
  // The existing names are upper case and the archive's are lower case.
  ASSERT_TRUE(files.createDirectories("C:\\Out\\D"));
  ASSERT_TRUE(files.writeFile("C:\\Out\\ONE.TXT", "old one"));
  ASSERT_TRUE(files.writeFile("C:\\Out\\D\\kept.txt", "kept"));
  ASSERT_TRUE(test::writeZip(archive,
                             {{"one.txt", "1"}, test::zipFolder("d/"), {"d/two.txt", "2"}, test::zipFolder("e/")}));
  const auto driveBefore = test::treeSnapshot(files.hostPath("C:\\"));
  // Filled beforehand so that the empty result proves the call cleared it.
  std::string reason = "unchanged";
  ASSERT_TRUE(CUnzipper::extractArchive(files, archive.string(), "C:\\Out", &reason));
  EXPECT_EQ(reason, "");
  auto expected = driveBefore;
  // Replaced content keeps the existing letter case, e is new and empty, and kept.txt stays as it
  // was.
  expected["Out/ONE.TXT"] = "1";
  expected["Out/D/two.txt"] = "2";
  expected["Out/e"] = "<folder>";
  EXPECT_EQ(test::treeSnapshot(files.hostPath("C:\\")), expected);
}

// An unpack killed part-way leaves its staging folder; the next unpack into
// that place clears what processes that are gone left, beside or inside.
TEST_F(Unzipper, StagingFoldersOfKilledUnpacksAreCleared) {
  // Forks a child that exits at once and reaps it, giving the id of a process that has ended; the
  // parent's id belongs to a process still running.
  const pid_t gone = ::fork();
  if (gone == 0) ::_exit(0);
  ::waitpid(gone, nullptr, 0);
  const pid_t running = ::getppid();
  ASSERT_TRUE(files.createDirectories("C:\\Out"));
  const fs::path out = files.hostPath("C:\\Out");
  // Staging names follow '.unzip-<pid>-0': beside the destination as '.Out' plus that name, also
  // with '.replaced' appended, or inside the destination.
  const std::string dead = ".unzip-" + std::to_string(gone) + "-0";
  const std::string alive = ".unzip-" + std::to_string(running) + "-0";
  for (const fs::path& leftover : {out.parent_path() / (".Out" + dead), out.parent_path() / (".Out" + dead + ".replaced"),
                                   out / dead, out.parent_path() / (".Out" + alive)}) {
    // Each leftover holds a nested file, so clearing it must remove the whole tree.
    fs::create_directories(leftover / "sub");
    test::writeFile(leftover / "sub" / "half.bin", "x");
  }
  ASSERT_TRUE(test::writeZip(archive, {{"one.txt", "1"}}));
  ASSERT_TRUE(extract());
  EXPECT_FALSE(fs::exists(out.parent_path() / (".Out" + dead)));
  EXPECT_FALSE(fs::exists(out.parent_path() / (".Out" + dead + ".replaced")));
  EXPECT_FALSE(fs::exists(out / dead));
  // The staging folder of a live process is left alone.
  EXPECT_TRUE(fs::exists(out.parent_path() / (".Out" + alive)));
}

TEST_F(Unzipper, ArchivesOfInfoZipExtractWithTheirTimes) {
  // Under UTC0 local time equals UTC, so the expected time is 1600000000 s unchanged.
  TimeZone zone("UTC0");
  const fs::path tree = w.dir.path() / "src" / "tree";
  test::writeFile(tree / "top.txt", "top");
  test::writeFile(tree / "sub" / "deep.bin", test::patternBody(70000));
  const auto when = fs::file_time_type::clock::from_sys(std::chrono::sys_seconds(std::chrono::seconds(1600000000)));
  fs::last_write_time(tree / "top.txt", when);
  // cd makes entry names start at tree/; -r adds the tree recursively and -q silences the tool.
  const std::string zip = "cd '" + (w.dir.path() / "src").string() + "' && zip -r -q '" + archive.string() + "' tree";
  ASSERT_EQ(std::system(zip.c_str()), 0);

  ASSERT_TRUE(extract());
  EXPECT_EQ(content("C:\\Out\\tree\\top.txt"), "top");
  EXPECT_TRUE(content("C:\\Out\\tree\\sub\\deep.bin") == test::readFile(tree / "sub" / "deep.bin"));
  EXPECT_EQ(lastWrite("C:\\Out\\tree\\top.txt"), 1600000000LL * kSecond);

  // Links stored as links (zip -y) are refused, never made.
  fs::create_symlink("top.txt", tree / "link");
  // zip adds to an existing archive, so it is removed first and the second archive holds the tree
  // alone.
  fs::remove(archive);
  // -y stores the symbolic link as a link instead of following it.
  ASSERT_EQ(std::system((zip + " -y").c_str()), 0);
  EXPECT_FALSE(extract("C:\\Linked"));
  // Failing is not enough: no link may exist where it would have been written.
  EXPECT_FALSE(fs::is_symlink(files.hostPath("C:\\Linked\\tree\\link")));
}

TEST_F(Unzipper, AJarWithItsManifestFirstExtracts) {
  // Java's jar tool marks its folders by the trailing '/' alone and tags the
  // first one with an extra field.
  ZipItem metaInf("META-INF/", "");
  // Built with an explicit length of 4 because the bytes include NULs, where the char* constructor
  // would stop.
  metaInf.extraField = std::string("\xFE\xCA\x00\x00", 4);
  ASSERT_TRUE(test::writeZip(archive, {metaInf,
                                       {"META-INF/MANIFEST.MF", "Manifest-Version: 1.0\r\n\r\n"},
                                       {"com/", ""},
                                       {"com/norvanta/Main.class", std::string("\xCA\xFE\xBA\xBE", 4)}}));
  ASSERT_TRUE(extract());
  EXPECT_TRUE(isFolder("C:\\Out\\META-INF"));
  EXPECT_EQ(content("C:\\Out\\META-INF\\MANIFEST.MF"), "Manifest-Version: 1.0\r\n\r\n");
  EXPECT_EQ(content("C:\\Out\\com\\norvanta\\Main.class"), std::string("\xCA\xFE\xBA\xBE", 4));
}

TEST_F(Unzipper, EntriesAreWalkedOneByOneAndAnotherArchiveReplacesTheOpenOne) {
  const fs::path second = w.dir.path() / "second.zip";
  ASSERT_TRUE(test::writeZip(archive, {test::zipFolder("dir/"), {"dir/file.txt", "f", test::dosDateTime(2019, 5, 6, 7, 8, 10)}}));
  ASSERT_TRUE(test::writeZip(second, {{"other.txt", "o"}}));
  CUnzipper unzipper(files);
  ZipEntryInfo info;
  // Nothing is open yet, so reading an entry and extracting both fail.
  EXPECT_FALSE(unzipper.readEntryInfo(info));
  EXPECT_FALSE(unzipper.extractAllTo("C:\\Out"));

  ASSERT_TRUE(unzipper.openArchive(archive.string()));
  ASSERT_TRUE(unzipper.moveToFirstEntry());
  ASSERT_TRUE(unzipper.readEntryInfo(info));
  // Names come back with backslashes, and a folder entry keeps its trailing separator.
  EXPECT_EQ(info.name, "dir\\");
  EXPECT_TRUE(info.isFolder);
  ASSERT_TRUE(unzipper.moveToNextEntry());
  ASSERT_TRUE(unzipper.readEntryInfo(info));
  EXPECT_EQ(info.name, "dir\\file.txt");
  EXPECT_FALSE(info.isFolder);
  EXPECT_EQ(info.modificationTime, test::dosDateTime(2019, 5, 6, 7, 8, 10));
  // Extracts the current entry alone, making dir on the way although dir's own entry was never
  // extracted.
  ASSERT_TRUE(unzipper.extractCurrentEntry("C:\\Out"));
  EXPECT_EQ(content("C:\\Out\\dir\\file.txt"), "f");
  // Past the last entry, moving on fails.
  EXPECT_FALSE(unzipper.moveToNextEntry());

  // Opening another archive without closing the first replaces it.
  ASSERT_TRUE(unzipper.openArchive(second.string()));
  ASSERT_TRUE(unzipper.extractAllTo("C:\\Out"));
  EXPECT_EQ(content("C:\\Out\\other.txt"), "o");
  unzipper.closeArchive();
  // Once the archive is closed, no entry can be reached.
  EXPECT_FALSE(unzipper.moveToFirstEntry());
}
