#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/files.h"
#include "platform/machine.h"
#include "platform/package_installer.h"
#include "support/program_fixtures.h"
#include "support/test_support.h"

namespace fs = std::filesystem;
using lv::platform::mapWindowsPath;

TEST(MachinePaths, MapsDrivesSeparatorsAndHostPaths) {
  lv::test::TempDir dir;
  const fs::path root = dir.path();
  struct Case {
    std::string in;
    fs::path out;
  } cases[] = {
      {"C:\\Program Files\\Norvanta", root / "drive_c/Program Files/Norvanta"},
      {"c:/Program Files/Norvanta", root / "drive_c/Program Files/Norvanta"},
      {"C:/Windows/system32\\msiexec.exe", root / "drive_c/Windows/system32/msiexec.exe"},
      {"D:\\data\\", root / "drive_d/data"},
      {"\\Windows\\Temp", root / "drive_c/Windows/Temp"},
      {"C:\\a\\..\\..\\b\\.\\c", root / "drive_c/b/c"},
      {"/tmp/app\\testFile.txt", fs::path("/tmp/app/testFile.txt")},
  };
  for (const auto& c : cases) EXPECT_EQ(mapWindowsPath(root, c.in, false), c.out) << c.in;
}

TEST(MachinePaths, LooksUpEachLevelIgnoringCase) {
  lv::test::TempDir dir;
  const fs::path root = dir.path();
  fs::create_directories(root / "drive_c/Program Files/Norvanta AS");
  lv::test::writeFile(root / "drive_c/Program Files/Norvanta AS/Version.txt", "x");
  EXPECT_EQ(mapWindowsPath(root, "c:\\PROGRAM FILES\\norvanta as\\VERSION.TXT"),
            root / "drive_c/Program Files/Norvanta AS/Version.txt");
  // A missing level keeps the given name, and so does everything below it.
  EXPECT_EQ(mapWindowsPath(root, "C:\\program files\\New Folder\\x.TXT"),
            root / "drive_c/Program Files/New Folder/x.TXT");
}

// Folder listings are kept between look-ups; what others create or remove
// in the folder meanwhile must still be seen.
TEST(MachinePaths, LookUpSeesChangesMadeBehindItsBack) {
  lv::test::TestWorld w;
  lv::platform::Files files(*w.machine);
  ASSERT_TRUE(files.createDirectories("C:\\Data"));
  ASSERT_TRUE(files.writeFile("C:\\Data\\Ours.txt", "x"));
  const fs::path folder = w.machine->hostPath("C:\\Data");
  EXPECT_EQ(w.machine->hostPath("c:\\data\\OURS.TXT"), folder / "Ours.txt");
  lv::test::writeFile(folder / "Theirs.txt", "y");  // not through Files
  EXPECT_EQ(w.machine->hostPath("C:\\DATA\\theirs.txt"), folder / "Theirs.txt");
  fs::remove(folder / "Ours.txt");
  lv::test::writeFile(folder / "OURS.txt", "z");
  EXPECT_EQ(w.machine->hostPath("C:\\Data\\ours.txt"), folder / "OURS.txt");
  ASSERT_TRUE(files.writeFile("C:\\Data\\Ärger.txt", "u"));
  EXPECT_EQ(w.machine->hostPath("C:\\Data\\ÄRGER.TXT"), folder / "Ärger.txt");
}

TEST(Machine, FreshMachineHasFoldersAndEnvironment) {
  lv::test::TestWorld w;
  EXPECT_TRUE(fs::is_directory(w.machine->hostPath("C:\\Windows\\system32")));
  EXPECT_TRUE(fs::is_directory(w.machine->hostPath(w.machine->shellFolder(5))));
  EXPECT_TRUE(fs::is_directory(w.machine->hostPath(w.machine->shellFolder(25))));
  EXPECT_EQ(w.machine->environmentVariable("ProgramFiles").value_or(""), "C:\\Program Files");
  EXPECT_EQ(w.machine->systemDirectory(), "C:\\Windows\\system32");
  EXPECT_EQ(w.machine->expandEnvironmentStrings("%SystemRoot%\\x;%NOPE%"), "C:\\Windows\\x;%NOPE%");
}

// A machine is laid out only in a new or empty folder, or opened where one
// is; never over somebody's folder or the whole host.
TEST(Machine, OpensOnlyAMachineOrAnEmptyFolder) {
  lv::test::TempDir dir;
  std::filesystem::create_directories(dir.path() / "empty");
  EXPECT_NO_THROW(lv::platform::Machine::open(dir.path() / "empty"));
  EXPECT_NO_THROW(lv::platform::Machine::open(dir.path() / "new" / "machine"));
  EXPECT_NO_THROW(lv::platform::Machine::open(dir.path() / "new" / "machine"));  // opened again
  lv::test::writeFile(dir.path() / "documents" / "letter.txt", "mine");
  EXPECT_THROW(lv::platform::Machine::open(dir.path() / "documents"), std::runtime_error);
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "documents" / "drive_c"));
  EXPECT_THROW(lv::platform::Machine::open("/"), std::runtime_error);
}

// What may become an install folder: only a path that lands in the machine.
TEST(Machine, HoldsOnlyPathsInsideItsFolder) {
  lv::test::TempDir dir;
  auto machine = lv::platform::Machine::open(dir.path() / "machine");
  const struct {
    std::string path;
    bool held;
  } cases[] = {
      {"C:\\Program Files", true},
      {"C:\\..\\..\\..\\etc", true},  // ".." never climbs above the drive
      {(dir.path() / "machine" / "drive_c" / "x").string(), true},
      {"/srv/x", false},
      {(dir.path() / "elsewhere").string(), false},
      {"IPP924", false},  // relative: where the program happens to run
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(machine->holds(c.path), c.held) << c.path;

  // A host path given for Program Files is no folder a package installs to.
  lv::test::EnvironmentOverride programFiles("ProgramFiles", std::string("/srv/x"));
  EXPECT_FALSE(lv::platform::packageProperty(*machine, {}, "ProgramFilesFolder"));
  EXPECT_EQ(lv::platform::packageProperty(*machine, {}, "SystemFolder"), "C:\\Windows\\system32\\");
}
