/*
 * Tests the shell helpers on a TestWorld machine. These cover folder paths looked up by CSIDL,
 * temp-path resolution from TMP, TEMP and the profile folder (creating the folder when needed),
 * free disk space for a path's volume, and WM_WININICHANGE broadcasts. Each broadcast is recorded
 * per machine instead of being sent.
 */
#include "platform/shell.h"

#include <gtest/gtest.h>

#include "platform/last_error.h"
#include "platform/win_types.h"
#include "support/program_fixtures.h"

namespace fs = std::filesystem;
namespace win = lv::win;
using lv::test::EnvironmentOverride;

TEST(Shell, FolderPathsOfAFreshMachine) {
  lv::test::TestWorld w;
  struct Case {
    int csidl;
    std::optional<std::string> path;
  } cases[] = {
      {win::CSIDL_PERSONAL, "C:\\Users\\Operator\\Documents"},
      {win::CSIDL_COMMON_PROGRAMS, "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs"},
      {win::CSIDL_COMMON_DESKTOPDIRECTORY, "C:\\Users\\Public\\Desktop"},
      {0x1A, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(lv::platform::shGetFolderPath(*w.machine, c.csidl), c.path) << c.csidl;

  // A known folder that is gone cannot be had.
  fs::remove_all(w.machine->hostPath("C:\\Users\\Public\\Desktop"));
  // The lookup checks that the folder exists, not just its mapped name; removing it on the host is
  // enough to make it fail.
  EXPECT_EQ(lv::platform::shGetFolderPath(*w.machine, win::CSIDL_COMMON_DESKTOPDIRECTORY), std::nullopt);
}

TEST(Shell, TempPathEndsWithBackslashAndExists) {
  struct Case {
    std::optional<std::string> tmp;
    std::optional<std::string> temp;
    std::string expected;
  } cases[] = {
      {std::nullopt, std::nullopt, "C:\\Users\\Operator\\AppData\\Local\\Temp\\"},
      {"C:\\Scratch", std::nullopt, "C:\\Scratch\\"},
      {std::nullopt, "C:\\Other Temp\\", "C:\\Users\\Operator\\AppData\\Local\\Temp\\"},
      // Set empty, TMP and TEMP count as undefined: the profile folder is next.
      {"", "", "C:\\Users\\Operator\\"},
  };
  for (const auto& c : cases) {
    lv::test::TestWorld w;
    // Removing Temp first means the is_directory check below proves that getTempPath created the
    // folder it returned.
    fs::remove_all(w.machine->hostPath("C:\\Users\\Operator\\AppData\\Local\\Temp"));
    EnvironmentOverride tmp("TMP", c.tmp);
    EnvironmentOverride temp("TEMP", c.temp);
    auto path = lv::platform::getTempPath(*w.machine);
    ASSERT_TRUE(path) << c.expected;
    EXPECT_EQ(*path, c.expected);
    EXPECT_TRUE(fs::is_directory(w.machine->hostPath(*path))) << c.expected;
  }
}

TEST(Shell, TempPathFailsWhenTheFolderCannotBeMade) {
  lv::test::TestWorld w;
  EnvironmentOverride tmp("TMP", "/proc/lumivant-temp");
  // TMP names a folder under /proc, where nothing can be created, so no path is returned instead
  // of one that does not exist.
  EXPECT_EQ(lv::platform::getTempPath(*w.machine), std::nullopt);
}

TEST(Shell, FreeDiskSpaceOfTheVolume) {
  lv::test::TestWorld w;
  auto space = lv::platform::getDiskFreeSpaceEx(*w.machine, "C:\\Users\\Operator\\Documents");
  ASSERT_TRUE(space);
  // The total must equal the capacity of the host file system behind C:. The next checks hold the
  // ordering free-available ≤ total-free ≤ total.
  EXPECT_EQ(space->totalBytes, fs::space(w.machine->hostPath("C:\\")).capacity);
  EXPECT_GT(space->totalBytes, 0u);
  EXPECT_LE(space->freeBytesAvailable, space->totalFreeBytes);
  EXPECT_LE(space->totalFreeBytes, space->totalBytes);

  struct Case {
    std::string path;
    std::uint32_t error;
  } failures[] = {{"C:\\Missing", win::ERROR_PATH_NOT_FOUND}, {"C:\\Windows\\system32\\Msi.dll", win::ERROR_DIRECTORY}};
  for (const auto& c : failures) {
    EXPECT_EQ(lv::platform::getDiskFreeSpaceEx(*w.machine, c.path), std::nullopt) << c.path;
    EXPECT_EQ(lv::platform::lastError(), c.error) << c.path;
  }
}

TEST(Shell, SettingsBroadcastIsRecordedInTheMachine) {
  lv::test::TestWorld w;
  EXPECT_TRUE(lv::platform::recordedBroadcasts(*w.machine).empty());
  EXPECT_TRUE(lv::platform::broadcastWinIniChange(*w.machine, "Environment"));
  EXPECT_TRUE(lv::platform::broadcastWinIniChange(*w.machine, "Environment"));
  // Each call appends "WM_WININICHANGE <section>" to the machine's record. Repeated calls are all
  // kept, in order.
  EXPECT_EQ(lv::platform::recordedBroadcasts(*w.machine),
            (std::vector<std::string>{"WM_WININICHANGE Environment", "WM_WININICHANGE Environment"}));
  // Another machine saw nothing.
  lv::test::TestWorld other;
  EXPECT_TRUE(lv::platform::recordedBroadcasts(*other.machine).empty());
}
