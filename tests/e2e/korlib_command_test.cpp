// The korlib command on the runtime that the served repository installs.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/child_processes.h"
#include "support/package_fixtures.h"
#include "support/repository_fixtures.h"

namespace fs = std::filesystem;
using namespace lv;

// Installs the runtime from the served repository, then reads and changes its Korlib build with
// the `korlib` command, all without prompts. The installer copy runs with both server URLs and a
// private machine folder.
TEST(KorlibCommand, TheServedRuntimesBuildsChangeUnattended) {
  test::ServedRepository served;
  test::TempDir dir;
  const fs::path machine = dir.path() / "machine";
  const fs::path app = dir.path() / "app";
  fs::create_directories(app);
  const fs::path exe = app / fs::path(LV_INSTALLER_EXE).filename();
  fs::copy_file(LV_INSTALLER_EXE, exe);
  test::EnvironmentOverride tools(platform::kToolsVariable, std::string(LV_BIN_DIR));
  // Prepends the machine and both servers to every invocation, so each call works on the same
  // installed state.
  auto run = [&](std::vector<std::string> words) {
    words.insert(words.begin(), {"--machine", machine.string(), "--server", served.service.mainUrl(), "--server2",
                                 served.service.secondUrl()});
    return test::runProgram(exe.string(), words, dir.path());
  };
  const auto install = run({"install", "Lumivant 9.3.0.526 Runtime"});
  ASSERT_EQ(install.status, 0) << install.err;

  const auto inUse = run({"korlib"});
  EXPECT_EQ(inUse.status, 0) << inUse.err;
  // Right after installation, the build in use is reported as the Intel Compiler DLL one.
  EXPECT_EQ(inUse.out, "Intel Compiler DLL\tOk\n");

  const auto change = run({"korlib", "--set", "korlib2"});
  EXPECT_EQ(change.status, 0) << change.err;
  EXPECT_EQ(change.out, "Korlib2\tOk\n");
  const fs::path runtime = machine / "drive_c/Program Files/Norvanta AS/Lumivant 9.3.0.526 Runtime";
  for (const char* name : {"KorLib.dll", "KorLib2.dll", "korlibct.py", "pyKorlib26.pyd", "LumivantKorTools.dll"})
    EXPECT_EQ(test::readFile(runtime / name), test::readFile(runtime / "3.0.17.115/Korlib2" / name)) << name;

  // Without the IPP module its builds are refused and nothing changes.
  const auto refused = run({"korlib", "--set", "4"});
  // Build `4` needs a module the repository did not install here, so the request fails with status
  // 1.
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find("needs the Lumivant 9.3.0.524 IPP module"), std::string::npos) << refused.err;
  // The earlier Korlib2 selection must still be reported, which shows the refusal left the files
  // alone.
  EXPECT_EQ(run({"korlib"}).out, "Korlib2\tOk\n");
}
