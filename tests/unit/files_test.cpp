/*
 * Tests platform::Files, which takes Windows-style paths such as C:\data\ro.txt on a test machine
 * and reports failures as Windows error codes read through lastError. The tests check the Windows
 * rules it follows. A read-only attribute blocks every kind of write, and moves and copies honour
 * their replace and fail-if-exists flags. Lookups and wildcards ignore case, and folders are
 * created one level at a time and removed only when empty. Writes replace a symbolic link rather
 * than following it.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <functional>

#include "platform/files.h"
#include "platform/last_error.h"
#include "platform/win_types.h"
#include "support/test_support.h"

namespace fs = std::filesystem;
using namespace lv;
using namespace lv::platform;

TEST(Files, ReadOnlyAttributeIsEnforcedForRoot) {
  test::TestWorld w;
  Files files(*w.machine);
  const std::string ro = "C:\\data\\ro.txt";
  ASSERT_TRUE(files.createDirectories("C:\\data"));
  ASSERT_TRUE(files.writeFile(ro, "old"));
  ASSERT_TRUE(files.writeFile("C:\\data\\new.txt", "new"));
  // From here on every way of writing to ro must fail, and the read that follows shows that the
  // old content survived.
  ASSERT_TRUE(files.setAttributes(ro, win::FILE_ATTRIBUTE_READONLY));
  EXPECT_TRUE(files.getAttributes(ro) & win::FILE_ATTRIBUTE_READONLY);

  EXPECT_FALSE(files.deleteFile(ro));
  EXPECT_EQ(lastError(), win::ERROR_ACCESS_DENIED);
  EXPECT_FALSE(files.moveFile("C:\\data\\new.txt", ro, win::MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(lastError(), win::ERROR_ACCESS_DENIED);
  EXPECT_FALSE(files.copyFile("C:\\data\\new.txt", ro, false));
  EXPECT_FALSE(files.createFile(ro, win::GENERIC_WRITE, win::OPEN_ALWAYS).valid());
  EXPECT_FALSE(files.writeFile(ro, "x"));
  std::string content;
  ASSERT_TRUE(files.readFile(ro, content));
  EXPECT_EQ(content, "old");

  // Setting only ARCHIVE replaces the whole attribute set, clearing read-only, so the delete then
  // succeeds.
  ASSERT_TRUE(files.setAttributes(ro, win::FILE_ATTRIBUTE_ARCHIVE));
  EXPECT_TRUE(files.deleteFile(ro));
}

TEST(Files, MoveHonoursReplaceExisting) {
  test::TestWorld w;
  Files files(*w.machine);
  ASSERT_TRUE(files.createDirectories("C:\\m"));
  ASSERT_TRUE(files.writeFile("C:\\m\\a", "A"));
  ASSERT_TRUE(files.writeFile("C:\\m\\b", "B"));
  // Without MOVEFILE_REPLACE_EXISTING an existing target blocks the move.
  EXPECT_FALSE(files.moveFile("C:\\m\\a", "C:\\m\\b", 0));
  EXPECT_EQ(lastError(), win::ERROR_ALREADY_EXISTS);
  // A lowercase drive, forward slashes and upper-case names still find C:\m\a, so path matching
  // ignores case and separator style.
  EXPECT_TRUE(files.moveFile("c:/M/A", "C:\\m\\b", win::MOVEFILE_REPLACE_EXISTING | win::MOVEFILE_WRITE_THROUGH));
  std::string content;
  ASSERT_TRUE(files.readFile("C:\\m\\b", content));
  EXPECT_EQ(content, "A");
  // The successful move removed the source, so a second move finds nothing.
  EXPECT_FALSE(files.moveFile("C:\\m\\a", "C:\\m\\c", 0));
  EXPECT_EQ(lastError(), win::ERROR_FILE_NOT_FOUND);
}

TEST(Files, CopyKeepsTheLastWriteTimeAndRespectsFailIfExists) {
  test::TestWorld w;
  Files files(*w.machine);
  ASSERT_TRUE(files.createDirectories("C:\\c"));
  ASSERT_TRUE(files.writeFile("C:\\c\\src.bin", std::string(100000, 'z')));
  // 1300000000 seconds expressed in nanoseconds, 1.3e18, well inside the range of int64_t.
  const std::int64_t when = 1300000000LL * 1000000000LL;
  ASSERT_TRUE(files.setLastWriteTime("C:\\c\\src.bin", when));
  // The last argument is fail-if-exists; the first copy succeeds because dst.bin does not exist
  // yet.
  ASSERT_TRUE(files.copyFile("C:\\c\\src.bin", "C:\\c\\dst.bin", true));
  auto found = files.find("C:\\c\\dst.bin");
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].lastWriteTime, when);
  EXPECT_EQ(found[0].size, 100000u);
  EXPECT_FALSE(files.copyFile("C:\\c\\src.bin", "C:\\c\\dst.bin", true));
  EXPECT_EQ(lastError(), win::ERROR_FILE_EXISTS);
  EXPECT_FALSE(files.copyFile("C:\\c\\none", "C:\\c\\x", false));
  // A missing destination folder reports ERROR_PATH_NOT_FOUND rather than a generic failure.
  EXPECT_FALSE(files.copyFile("C:\\c\\src.bin", "C:\\nofolder\\x", false));
  EXPECT_EQ(lastError(), win::ERROR_PATH_NOT_FOUND);
  // No temporary copy is left behind.
  EXPECT_EQ(files.find("C:\\c\\*.*").size(), 4u);  // ".", "..", src.bin, dst.bin
}

TEST(Files, FindMatchesWildcardsIgnoringCase) {
  test::TestWorld w;
  Files files(*w.machine);
  ASSERT_TRUE(files.createDirectories("C:\\f\\sub"));
  for (const char* n : {"a.INI", "b.ini", "c.txt", "noext"}) ASSERT_TRUE(files.writeFile(std::string("C:\\f\\") + n, ""));
  // Sorting makes the comparison independent of the order in which find returns entries.
  auto names = [&](const char* pattern) {
    std::vector<std::string> out;
    for (const auto& f : files.find(pattern)) out.push_back(f.name);
    std::sort(out.begin(), out.end());
    return out;
  };
  EXPECT_EQ(names("C:\\f\\*.ini"), (std::vector<std::string>{"a.INI", "b.ini"}));
  EXPECT_EQ(names("C:\\F\\?.txt"), (std::vector<std::string>{"c.txt"}));
  // As on Windows, "*.*" also matches a name without a dot and the sub folder, and it lists the
  // "." and ".." entries.
  EXPECT_EQ(names("C:\\f\\*.*"), (std::vector<std::string>{".", "..", "a.INI", "b.ini", "c.txt", "noext", "sub"}));
  EXPECT_TRUE(names("C:\\f\\*.exe").empty());
  EXPECT_TRUE(names("C:\\missing\\*.*").empty());
  // A pattern without wildcards finds the named entry itself, here a folder given in different
  // case.
  auto sub = files.find("C:\\f\\SUB");
  ASSERT_EQ(sub.size(), 1u);
  EXPECT_TRUE(sub[0].attributes & win::FILE_ATTRIBUTE_DIRECTORY);
}

TEST(Files, FoldersCreateAndRemoveLikeWindows) {
  test::TestWorld w;
  Files files(*w.machine);
  // createDirectory makes one level only, so a missing parent makes it fail.
  EXPECT_FALSE(files.createDirectory("C:\\x\\y"));
  EXPECT_EQ(lastError(), win::ERROR_PATH_NOT_FOUND);
  EXPECT_TRUE(files.createDirectory("C:\\x"));
  // The same name in another case already exists.
  EXPECT_FALSE(files.createDirectory("C:\\X"));
  EXPECT_EQ(lastError(), win::ERROR_ALREADY_EXISTS);
  ASSERT_TRUE(files.writeFile("C:\\x\\f", ""));
  EXPECT_FALSE(files.removeDirectory("C:\\x"));
  EXPECT_EQ(lastError(), win::ERROR_DIR_NOT_EMPTY);
  // deleteFile refuses a folder; only removeDirectory removes one, and only once it is empty.
  EXPECT_FALSE(files.deleteFile("C:\\x"));
  EXPECT_TRUE(files.deleteFile("C:\\x\\f"));
  EXPECT_TRUE(files.removeDirectory("C:\\x"));
}

TEST(Files, WritesOnAReadOnlyFileSystemFail) {
  test::TestWorld w;
  Files files(*w.machine);
  // A file under /proc cannot be created, and the failure must leave a non-zero error code.
  EXPECT_FALSE(files.createFile("/proc/lumivant-test.txt", win::GENERIC_WRITE, win::CREATE_ALWAYS).valid());
  EXPECT_NE(lastError(), win::ERROR_SUCCESS);
}

// A link in the machine never carries a write out of it: creating, writing
// and copying over a link replace the link itself, and the file it pointed
// at keeps its bytes.
TEST(Files, WritesReplaceALinkInsteadOfFollowingIt) {
  test::TestWorld w;
  Files files(*w.machine);
  const fs::path outside = w.dir.path() / "outside.txt";
  test::writeFile(outside, "host file");
  files.createDirectories("C:\\Data");
  test::writeFile(w.machine->hostPath("C:\\Data\\source.txt"), "copied");
  const struct {
    const char* what;
    std::function<bool(Files&, const std::string&)> write;
  } cases[] = {
      {"writeFile", [](Files& f, const std::string& p) { return f.writeFile(p, "written"); }},
      {"createFile", [](Files& f, const std::string& p) {
         return f.createFile(p, win::GENERIC_WRITE, win::OPEN_ALWAYS).valid();
       }},
      {"copyFile", [](Files& f, const std::string& p) { return f.copyFile("C:\\Data\\source.txt", p, false); }},
  };
  for (const auto& c : cases) {
    const std::string path = "C:\\Data\\link.txt";
    const fs::path host = w.machine->hostPath(path);
    fs::remove(host);
    // Each case starts from a fresh link pointing at a host file outside the machine's folder.
    fs::create_symlink(outside, host);
    EXPECT_TRUE(c.write(files, path)) << c.what;
    // After the write succeeds, the link is gone and a regular file stands in its place, while the
    // outside file keeps its bytes.
    EXPECT_FALSE(fs::is_symlink(host)) << c.what;
    EXPECT_EQ(test::readFile(outside), "host file") << c.what;
  }
  // A file opened only to read still follows a link.
  fs::remove(w.machine->hostPath("C:\\Data\\link.txt"));
  fs::create_symlink(outside, w.machine->hostPath("C:\\Data\\link.txt"));
  std::string read;
  // Reading through the link returns the outside file's content.
  EXPECT_TRUE(files.readFile("C:\\Data\\link.txt", read));
  EXPECT_EQ(read, "host file");
}
