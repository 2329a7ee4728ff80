/*
 * Starts the main application's stub executable as a child process on a test machine and checks
 * what it records in the log file in the machine folder, how long it stays running and how it
 * upgrades a profile from an archive. StubWorld prepares a profile folder holding a profile file
 * and a General.Ini whose VersionLabel is 1.0, and offers helpers to read the log and the label
 * and to start an upgrade the way the demo profiles page does. The stub finds its machine through
 * the variable named by Machine::kMachineVariable, so every start passes that variable in the
 * environment.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "components/main_application.h"
#include "platform/desktop_windows.h"
#include "platform/ini_file.h"
#include "platform/processes.h"
#include "platform/text.h"
#include "platform/win_types.h"
#include "platform/zip_writer.h"
#include "support/repository_fixtures.h"
#include "vendor_world/profile_archive.h"

namespace fs = std::filesystem;
using namespace lv;

namespace {

constexpr const char* kProfiles = "C:\\Users\\Operator\\Documents\\Lumivant 9.3\\Profiles\\";
constexpr const char* kArchive = "C:\\app\\_LumivantInstallData\\DemoProfiles\\Demo_BlobAnalysis_1.1.zip";
constexpr const char* kWindowTitle = "Lumivant 9.3";
const std::string kProfile = std::string(kProfiles) + "BlobAnalysis";
// Host path of the stub, built from the build's binary folder and the executable name the
// component exports.
const std::string kProgram = std::string(LV_BIN_DIR) + "/" + main_application::kExecutableName;

struct StubWorld {
  test::TestWorld w;
  StubWorld() {
    test::writeFile(host(kProfile + "\\Lumivant.Lpb"), "[Profile]\r\n");
    test::writeFile(host(kProfile + "\\General.Ini"), "[Identification]\r\nVersionLabel=1.0\r\n");
  }
  fs::path host(const std::string& path) const { return w.machine->hostPath(path); }
  // One entry per log line; trimming first keeps a trailing newline from adding an empty entry.
  std::vector<std::string> log() const { return split(trim(test::readFile(w.machineDir / "lumivant.log")), '\n'); }
  std::string versionLabel() const {
    return platform::getPrivateProfileString("Identification", "VersionLabel", "", 1024,
                                             host(kProfile + "\\General.Ini"));
  }
  // Started as the demo profiles page upgrades: waited for, with one
  // argument of two quoted parts.
  int upgrade() const {
    // _P_WAIT makes spawnProcess return the stub's exit code, which the upgrade tests compare with
    // 0 and 1.
    return platform::spawnProcess(*w.machine, win::_P_WAIT, kProgram,
                                  {kProgram, format(main_application::kUpgradeProfileArgument, kProfile, kArchive)});
  }
};

}  // namespace

// Each case starts the stub without waiting, waits for its window, checks the single log line,
// then closes the window and expects exit 0 and a second line, close.
TEST(MainApplicationStub, RecordsWhatItWasStartedForAndStaysUntilItsWindowIsClosed) {
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> environment;
    std::string recorded;
  } cases[] = {
      {{"--no-window"}, {}, "open"},
      {{"--no-window", "System=" + kProfile}, {}, "load\t" + kProfile + "\tfound"},
      {{"System=" + std::string(kProfiles) + "Missing"},
       {"QT_QPA_PLATFORM=offscreen"},
       "load\t" + std::string(kProfiles) + "Missing\tmissing"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.recorded);
    StubWorld s;
    auto environment = c.environment;
    // Added to each case's own environment so the stub works on this world's machine.
    environment.push_back(std::string(platform::Machine::kMachineVariable) + "=" + s.w.machineDir.string());
    test::ChildProcess stub(kProgram, c.args, environment);
    platform::DesktopWindows windows(*s.w.machine);
    // The log is read only once the window shows, when the start has already been recorded.
    ASSERT_TRUE(test::waitFor([&] { return windows.findWindow(kWindowTitle) != 0; }));
    EXPECT_EQ(s.log(), std::vector<std::string>{c.recorded});
    EXPECT_TRUE(stub.running());
    windows.sendClose(windows.findWindow(kWindowTitle));
    EXPECT_EQ(stub.waitExit(std::chrono::seconds(10)), 0);
    EXPECT_EQ(s.log(), (std::vector<std::string>{c.recorded, "close"}));
  }
}

// The archive carries the profile at version 1.1, so the label rises from 1.0 and the log holds
// both versions.
TEST(MainApplicationStub, UpgradesAProfileToTheArchivesVersionAndEnds) {
  StubWorld s;
  vendor::VendorArchive archive(platform::kDefaultZipEntryTime);
  vendor::addProfile(archive, "BlobAnalysis", "Blob Analysis", "1.1");
  std::string error;
  ASSERT_TRUE(archive.write(s.host(kArchive), error)) << error;
  EXPECT_EQ(s.upgrade(), 0);
  EXPECT_EQ(s.versionLabel(), "1.1");
  EXPECT_EQ(s.log(), std::vector<std::string>{"upgrade\t" + kProfile + "\t" + kArchive + "\t1.0\t1.1"});
  // Unpacked elsewhere: the profile folder holds what it held.
  EXPECT_EQ(test::filesBelow(s.host(kProfile)), (std::vector<std::string>{"General.Ini", "Lumivant.Lpb"}));
}

TEST(MainApplicationStub, AnArchiveWithoutAProfileVersionLeavesTheProfileAsItWas) {
  StubWorld s;
  vendor::VendorArchive archive(platform::kDefaultZipEntryTime);
  archive.add("BlobAnalysis/Lumivant.Lpb", "[Profile]\r\n");
  std::string error;
  ASSERT_TRUE(archive.write(s.host(kArchive), error)) << error;
  // With no version in the archive the stub exits 1, the label stays 1.0 and the only log line
  // starts with upgrade failed.
  EXPECT_EQ(s.upgrade(), 1);
  EXPECT_EQ(s.versionLabel(), "1.0");
  ASSERT_EQ(s.log().size(), 1u);
  EXPECT_TRUE(s.log()[0].starts_with("upgrade failed\t" + kProfile)) << s.log()[0];
}

// Nobody is left to close it when a test's machine is removed: it ends.
TEST(MainApplicationStub, EndsWhenItsMachineIsRemoved) {
  StubWorld s;
  test::ChildProcess stub(kProgram, {"--no-window"},
                          {std::string(platform::Machine::kMachineVariable) + "=" + s.w.machineDir.string()});
  platform::DesktopWindows windows(*s.w.machine);
  ASSERT_TRUE(test::waitFor([&] { return windows.findWindow(kWindowTitle) != 0; }));
  // Removing the folder under a running stub must make it exit 0 on its own within ten seconds.
  fs::remove_all(s.w.machineDir);
  EXPECT_EQ(stub.waitExit(std::chrono::seconds(10)), 0);
}
