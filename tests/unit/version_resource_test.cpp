/*
 * Tests the file version block: parsing version text, encoding a fixed-size block, and finding it
 * again at any offset in a byte string. It also covers reading and stamping the block in files,
 * the MsiGetFileVersionA lookup on a simulated machine, and the lvstamp tool run as a child
 * process. The helpers version and blockBytes build expected values from parseFileVersion and
 * encodeVersionBlock, so the later tests rely on those two behaving as the first two tests check.
 * Each test that touches files makes its own TestWorld, so no file state carries from one test to
 * the next.
 */
#include "platform/version_resource.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/last_error.h"
#include "platform/processes.h"
#include "support/program_fixtures.h"

namespace fs = std::filesystem;
namespace win = lv::win;
using lv::platform::FileVersion;

namespace {

// Dereferences the parse result without a check, so callers pass only text that parses; the
// private build is set after parsing because the version text has no such part.
FileVersion version(const char* text, std::string privateBuild = "") {
  FileVersion v = *lv::platform::parseFileVersion(text);
  v.privateBuild = std::move(privateBuild);
  return v;
}

// A failed encode is reported as a test failure, but an empty string is still returned so the
// calling test can go on and fail at its own checks.
std::string blockBytes(const FileVersion& v) {
  auto block = lv::platform::encodeVersionBlock(v);
  EXPECT_TRUE(block);
  return block ? std::string(block->data(), block->size()) : std::string();
}

// Runs build/bin/lvstamp with the arguments; its exit status.
int runStamp(const lv::platform::Machine& machine, std::vector<std::string> arguments) {
  // argv[0] is the bare program name, and each later argument is quoted so a value with spaces,
  // such as a private build of "Beta 2", reaches the tool as one argument. _P_WAIT makes
  // spawnProcess wait and return the exit status.
  std::vector<std::string> argv{"lvstamp"};
  for (auto& a : arguments) argv.push_back(lv::platform::quoteCommandLineArgument(a));
  return lv::platform::spawnProcess(machine, win::_P_WAIT, std::string(LV_BIN_DIR) + "/lvstamp", argv);
}

}  // namespace

TEST(VersionResource, ParsesVersionTexts) {
  struct Case {
    std::string text;
    std::optional<std::string> parsed;
  } cases[] = {
      {"9.3.0.526", "9.3.0.526"}, {"3.1", "3.1.0.0"},  {"65535.0.0.65535", "65535.0.0.65535"},
      {"", std::nullopt},         {"1.2.3.4.5", std::nullopt}, {"1..2", std::nullopt},
      {"1.x", std::nullopt},      {"65536", std::nullopt},     {"-1.0", std::nullopt},
  };
  for (const auto& c : cases) {
    auto v = lv::platform::parseFileVersion(c.text);
    EXPECT_EQ(v ? std::optional(v->text()) : std::nullopt, c.parsed) << c.text;
  }
}

TEST(VersionResource, BlockIsFoundAnywhereInAFile) {
  struct Case {
    FileVersion version;
    std::string before;
  } cases[] = {
      {version("9.3.0.526"), ""},
      {version("9.3.0.527", "Beta 2"), "\x7f" "ELF and some code"},
      {version("65535.65535.65535.65535", std::string(127, 'p')), std::string(5000, '\0')},
      // A marker without a valid block in front of the real one is passed over.
      {version("3.1.4000.2435"), std::string(lv::platform::kVersionMarker) + std::string(300, '\xFF')},
  };
  // The block goes after the prefix and before trailing bytes. decodeVersionBlock reports through
  // offset where the block begins, which must equal the prefix length, and the private build flag
  // must be set exactly when a private build is present.
  for (const auto& c : cases) {
    const std::string bytes = c.before + blockBytes(c.version) + "trailing";
    size_t offset = 0;
    auto back = lv::platform::decodeVersionBlock(bytes, &offset);
    ASSERT_TRUE(back) << c.version.text();
    EXPECT_EQ(offset, c.before.size());
    EXPECT_EQ(back->text(), c.version.text());
    EXPECT_EQ(back->privateBuild, c.version.privateBuild);
    EXPECT_EQ((back->flags & win::VS_FF_PRIVATEBUILD) != 0, !c.version.privateBuild.empty());
  }
  // A private build of 127 characters encodes, as the third case shows, but 128 does not; a marker
  // with too few bytes after it decodes to nothing.
  EXPECT_FALSE(lv::platform::encodeVersionBlock(version("1.0", std::string(128, 'p'))));
  EXPECT_FALSE(lv::platform::decodeVersionBlock(std::string(lv::platform::kVersionMarker) + "short"));
}

TEST(VersionResource, FixedPartIsAFixedFileInfo) {
  const std::string bytes = blockBytes(version("9.3.0.526", "x"));
  // The block has one fixed size whatever the length of the private build.
  ASSERT_EQ(bytes.size(), lv::platform::kVersionBlockSize);
  // Signature, structure version, file version MS (9 << 16 | 3) and LS (0 << 16 | 526).
  EXPECT_EQ(bytes.substr(16, 16), std::string("\xBD\x04\xEF\xFE\x00\x00\x01\x00\x03\x00\x09\x00\x0E\x02\x00\x00", 16));
  // The private build text starts at byte 68 and ends with a zero byte.
  EXPECT_EQ(bytes.substr(68, 2), std::string("x\0", 2));
}

TEST(VersionResource, InstallerCarriesItsVersion) {
  // The built installer's block carries no private build, no flags and the application file type.
  auto v = lv::platform::readFileVersion(LV_INSTALLER_EXE);
  ASSERT_TRUE(v);
  EXPECT_EQ(v->text(), "9.3.0.526");
  EXPECT_EQ(v->privateBuild, "");
  EXPECT_EQ(v->flags, 0u);
  EXPECT_EQ(v->fileType, win::VFT_APP);
}

TEST(VersionResource, MsiGetFileVersionOfAFreshMachine) {
  lv::test::TestWorld w;
  lv::test::writeFile(w.machine->hostPath("C:\\Windows\\system32\\plain.dll"), "no version here");
  struct Case {
    std::string path;
    std::uint32_t result;
    std::string version;
  } cases[] = {
      // The form the Windows Installer probe builds from the system folder.
      {"C:/Windows/system32\\Msi.dll", win::ERROR_SUCCESS, "3.1.4000.2435"},
      {"c:\\windows\\SYSTEM32\\msi.dll", win::ERROR_SUCCESS, "3.1.4000.2435"},
      {"C:\\Windows\\system32\\missing.dll", win::ERROR_FILE_NOT_FOUND, ""},
      {"C:\\Missing\\Msi.dll", win::ERROR_FILE_NOT_FOUND, ""},
      {"C:\\Windows\\system32\\plain.dll", win::ERROR_FILE_INVALID, ""},
  };
  // text starts as "stale" so each failure case also shows that the output is cleared. Lookups
  // ignore case and accept either slash in the path. A missing file or folder gives
  // ERROR_FILE_NOT_FOUND, and a file with no block gives ERROR_FILE_INVALID.
  for (const auto& c : cases) {
    std::string text = "stale";
    EXPECT_EQ(lv::platform::MsiGetFileVersionA(*w.machine, c.path, text), c.result) << c.path;
    EXPECT_EQ(text, c.version) << c.path;
  }
  // The simulated msi.dll is typed as a DLL rather than an application.
  EXPECT_EQ(lv::platform::readFileVersion(*w.machine, "C:\\Windows\\system32\\Msi.dll")->fileType, win::VFT_DLL);
}

TEST(VersionResource, WriteReplacesInPlaceOrAppends) {
  lv::test::TestWorld w;
  const fs::path stamped = w.dir.path() / "stamped.bin";
  const std::string original = "head" + blockBytes(version("9.3.0.526")) + "tail";
  lv::test::writeFile(stamped, original);
  // appended starts true so the check below shows that writeFileVersion sets it to false when it
  // replaces an existing block.
  bool appended = true;
  ASSERT_TRUE(lv::platform::writeFileVersion(stamped, version("9.3.0.527", "Beta"), &appended));
  EXPECT_FALSE(appended);
  const std::string after = lv::test::readFile(stamped);
  // The same size with an untouched head and tail means the old block was overwritten where it
  // lay.
  EXPECT_EQ(after.size(), original.size());
  EXPECT_TRUE(after.starts_with("head") && after.ends_with("tail"));
  EXPECT_EQ(lv::platform::readFileVersion(stamped)->privateBuild, "Beta");

  const fs::path plain = w.dir.path() / "plain.bin";
  lv::test::writeFile(plain, "content");
  // A file without a block gets one appended after its content.
  ASSERT_TRUE(lv::platform::writeFileVersion(plain, version("1.2.3.4"), &appended));
  EXPECT_TRUE(appended);
  EXPECT_EQ(lv::test::readFile(plain).substr(0, 7), "content");
  EXPECT_EQ(lv::platform::readFileVersion(plain)->text(), "1.2.3.4");

  // The read-only attribute holds even for root.
  ::chmod(plain.c_str(), 0444);
  // The write fails, sets the last error to ERROR_ACCESS_DENIED and leaves the earlier version in
  // the file.
  EXPECT_FALSE(lv::platform::writeFileVersion(plain, version("5.0")));
  EXPECT_EQ(lv::platform::lastError(), win::ERROR_ACCESS_DENIED);
  EXPECT_EQ(lv::platform::readFileVersion(plain)->text(), "1.2.3.4");
}

TEST(VersionResource, StampedInstallerCopyRunsWithItsNewVersion) {
  lv::test::TestWorld w;
  const fs::path copy = w.appDir / "LumivantVisionSoftware_9_3_0_527_Installer_120925.exe";
  fs::copy_file(LV_INSTALLER_EXE, copy);
  EXPECT_EQ(runStamp(*w.machine, {copy.string(), "9.3.0.527", "Beta 2"}), 0);
  // The unchanged size shows the stamp overwrote the installer's existing block instead of
  // appending a new one.
  EXPECT_EQ(fs::file_size(copy), fs::file_size(LV_INSTALLER_EXE));
  auto v = lv::platform::readFileVersion(copy);
  ASSERT_TRUE(v);
  EXPECT_EQ(v->text(), "9.3.0.527");
  EXPECT_EQ(v->privateBuild, "Beta 2");
  // Only the private build flag is set, because the stamp added a private build to a block that
  // had no flags.
  EXPECT_EQ(v->flags, win::VS_FF_PRIVATEBUILD);
  // Still a program that starts.
  EXPECT_EQ(lv::platform::spawnProcess(*w.machine, win::_P_WAIT, copy.string(), {copy.string(), "--version"}), 0);
}

TEST(VersionResource, StampToolUsage) {
  lv::test::TestWorld w;
  const fs::path file = w.dir.path() / "file.bin";
  struct Case {
    std::vector<std::string> arguments;
    int status;
    std::optional<std::string> version;
  } cases[] = {
      {{file.string(), "2.0.1"}, 0, "2.0.1.0"},  // appends a block to a file without one
      {{file.string(), "2.0.2", ""}, 0, "2.0.2.0"},
      {{file.string(), "two"}, 2, std::nullopt},
      {{file.string()}, 2, std::nullopt},
      {{file.string(), "1.0", std::string(128, 'p')}, 2, std::nullopt},
      {{(w.dir.path() / "missing.bin").string(), "1.0"}, 1, std::nullopt},
  };
  // The file is rewritten as plain data before each case, so no case sees a block stamped by an
  // earlier one. Status 0 is success; 2 is a bad or missing version or an over-long private build;
  // 1 is a file that does not exist. After any failure the file still has no block, so
  // readFileVersion gives nothing.
  for (const auto& c : cases) {
    lv::test::writeFile(file, "data");
    EXPECT_EQ(runStamp(*w.machine, c.arguments), c.status) << c.arguments.size();
    auto v = lv::platform::readFileVersion(file);
    EXPECT_EQ(v ? std::optional(v->text()) : std::nullopt, c.version);
  }
}
