#include <gtest/gtest.h>

#include "platform/machine.h"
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

TEST(Machine, FreshMachineHasFoldersAndEnvironment) {
  lv::test::TestWorld w;
  EXPECT_TRUE(fs::is_directory(w.machine->hostPath("C:\\Windows\\system32")));
  EXPECT_TRUE(fs::is_directory(w.machine->hostPath(w.machine->shellFolder(5))));
  EXPECT_TRUE(fs::is_directory(w.machine->hostPath(w.machine->shellFolder(25))));
  EXPECT_EQ(w.machine->environmentVariable("ProgramFiles").value_or(""), "C:\\Program Files");
  EXPECT_EQ(w.machine->systemDirectory(), "C:\\Windows\\system32");
  EXPECT_EQ(w.machine->expandEnvironmentStrings("%SystemRoot%\\x;%NOPE%"), "C:\\Windows\\x;%NOPE%");
}
