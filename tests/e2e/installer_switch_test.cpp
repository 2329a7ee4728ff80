// `switch LABEL` starting the chosen build: the build that starts acts on
// the same machine and the same servers as the one that started it, and its
// own start moves the old build away, so the two swap places.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "platform/version_resource.h"
#include "support/installer_copy.h"
#include "support/program_fixtures.h"
#include "support/test_support.h"

namespace fs = std::filesystem;
using namespace lv;

TEST(InstallerSwitch, TheStartedBuildReachesTheSameMachineAndServers) {
  test::InstallerCopy inst;
  const fs::path kept = inst.app / "_LumivantInstallers";
  const fs::path newer = kept / "LumivantVisionSoftware_9_3_0_527_Installer_121003.exe";
  fs::create_directories(kept);
  fs::copy_file(LV_INSTALLER_EXE, newer);
  ASSERT_TRUE(platform::writeFileVersion(newer, *platform::parseFileVersion("9.3.0.527")));
  // Without a display the started build says so and ends, after its log's start line.
  test::EnvironmentOverride display("DISPLAY", std::nullopt), wayland("WAYLAND_DISPLAY", std::nullopt),
      platformName("QT_QPA_PLATFORM", std::nullopt), machineVariable("LUMIVANT_MACHINE", std::nullopt),
      serverVariable("LUMIVANT_SERVER", std::nullopt);
  const std::string server = "http://127.0.0.1:9";
  const auto run = inst.run(server, {"--server2", "http://127.0.0.1:7", "switch", "9.3.0.527"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(fs::exists(inst.app / newer.filename()));

  // The started build's run log: its own file, this machine, these servers.
  const std::regex started(R"re(start: version .*, program "?(.*_527_Installer_121003\.exe)"?, machine "?)re" +
                           inst.machine.string() + R"re("?, servers "?http://127\.0\.0\.1:9"? "?http://127\.0\.0\.1:7"?,)re");
  std::string seen;
  EXPECT_TRUE(test::waitFor([&] {
    seen.clear();
    if (!fs::exists(inst.machine / "logs")) return false;
    for (const auto& log : fs::directory_iterator(inst.machine / "logs")) {
      const std::string text = test::readFile(log.path());
      seen += text;
      if (std::regex_search(text, started) && text.find("exit: status") != std::string::npos) return true;
    }
    return false;
  })) << seen;

  // The new build's own start moves the old one away: they swap places.
  const auto listed = test::runProgram((inst.app / newer.filename()).string(),
                                       {"--machine", inst.machine.string(), "installers"}, inst.dir.path());
  ASSERT_EQ(listed.status, 0) << listed.err;
  EXPECT_TRUE(fs::exists(kept / inst.exe.filename()));
  EXPECT_FALSE(fs::exists(inst.exe));
  EXPECT_NE(listed.out.find("* 9.3.0.527 ()"), std::string::npos) << listed.out;
  EXPECT_NE(listed.out.find("  9.3.0.526\t"), std::string::npos) << listed.out;
}
