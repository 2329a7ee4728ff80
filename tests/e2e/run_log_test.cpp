#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>

#include "platform/log.h"
#include "support/child_processes.h"
#include "support/component_fixtures.h"
#include "support/installer_fixtures.h"
#include "support/program_fixtures.h"

namespace fs = std::filesystem;
using namespace lv;

namespace {

struct LoggedRuns : test::InstallerWorld {
  LoggedRuns() {
    servePython();
    servePywin32();
  }
  std::vector<fs::path> machineLogs() const {
    std::vector<fs::path> logs;
    if (!fs::exists(platform::runLogFolder(w.machineDir))) return logs;
    for (const auto& e : fs::directory_iterator(platform::runLogFolder(w.machineDir))) {
      if (e.path().extension() == ".log") logs.push_back(e.path());
    }
    return logs;
  }
  std::string lastRunLogOfStatus() {
    const auto status = run({"status", "--json"});
    EXPECT_EQ(status.status, 0) << status.err;
    std::smatch m;
    if (!std::regex_search(status.out, m, std::regex(R"re(\{"lastRunLog": (null|"([^"]*)")\}\n\]\n$)re"))) {
      ADD_FAILURE() << status.out;
      return {};
    }
    return m[2];
  }
};

// The lines of `log` with the text after "[pid] ".
std::vector<std::string> events(const fs::path& log) {
  std::istringstream in(test::readFile(log));
  std::vector<std::string> out;
  for (std::string line; std::getline(in, line);) {
    const auto at = line.find("] ");
    out.push_back(at == std::string::npos ? line : line.substr(at + 2));
  }
  return out;
}

}  // namespace

// The log of one install tells its story in order: the start with the
// version and arguments, the refresh, each download with its size and
// time, each installer and msiexec run with its exit code, the registry
// changes of the actions, and the exit status. status --json names it.
TEST(RunLog, TheLogOfAnInstallTellsItsWholeStory) {
  LoggedRuns r;
  const auto install = r.run({"install", "Python 2.6.6", "pywin32-216.win32-py2.6"});
  ASSERT_EQ(install.status, 0) << install.err;
  const auto logs = r.machineLogs();
  ASSERT_EQ(logs.size(), 1u);
  const auto msiSize = fs::file_size(r.w.appDir / "_LumivantInstallData/Extensions/Python2D/python-2.6.6.msi");
  const std::string url = r.server.url("");
  const std::vector<std::string> expected = {
      R"re(start: version "Lumivant Vision Software 9\.3\.0\.526 Installer \(build 120825\)", program .*, machine )re" +
          r.w.machineDir.string() + ", servers \"?" + url + R"re("? \S+, arguments: --machine .* install "Python 2\.6\.6" pywin32-216\.win32-py2\.6)re",
      R"re(refresh: \d+ components: .*Not Installed \d+.*)re",
      "download: " + url + R"re(.*python-2\.6\.6\.msi to .*, )re" + std::to_string(msiSize) +
          R"re( bytes, \d+\.\d\d s, resumed from 0: completed)re",
      R"re(install: Python 2\.6\.6 from .*python-2\.6\.6\.msi"?)re",
      R"re(run: program .*msiexec\.exe, command line ".*msiexec\.exe /i .*python-2\.6\.6\.msi.* /passive", exit code 0, \d+\.\d\d s)re",
      "download: " + url + R"re(.*pywin32.* bytes, \d+\.\d\d s, resumed from 0: completed)re",
      R"re(run: program .*pywin32.*, exit code 0, \d+\.\d\d s)re",
      R"re(registry: set HKLM\\SOFTWARE\\Python\\PythonCore\\2\.6\\PythonPath \(default\) = .*Lib;.*)re",
      R"re(exit: status 0 \(done\))re",
  };
  const auto lines = events(logs[0]);
  size_t at = 0;
  for (const auto& pattern : expected) {
    const std::regex re(pattern);
    while (at < lines.size() && !std::regex_match(lines[at], re)) ++at;
    ASSERT_LT(at, lines.size()) << "no line, in order, like: " << pattern << "\n" << test::readFile(logs[0]);
    ++at;
  }
  EXPECT_EQ(lines.back(), "exit: status 0 (done)");
  EXPECT_EQ(r.lastRunLogOfStatus(), logs[0].string());
  // status changes nothing and so writes no log of its own.
  EXPECT_EQ(r.machineLogs().size(), 1u);
}

// --log names the run's file; the machine's logs folder is left alone and
// status names that file as the last run's. A failed download and the
// question after it are in it.
TEST(RunLog, TheLogOptionChoosesTheFile) {
  LoggedRuns r;
  EXPECT_EQ(r.lastRunLogOfStatus(), "");
  const fs::path chosen = r.w.dir.path() / "chosen dir" / "run.log";
  const auto failed = r.run({"--log", chosen.string(), "download", "TightVNC 2.5.2", "--on-failure", "quit"});
  EXPECT_EQ(failed.status, 1);
  const std::string text = test::readFile(chosen);
  EXPECT_NE(text.find("download: " + r.server.url("")), std::string::npos) << text;
  EXPECT_NE(text.find("404"), std::string::npos) << text;
  EXPECT_NE(text.find("] question: download-failure: "), std::string::npos) << text;
  EXPECT_NE(text.find("] answer: download-failure: quit\n"), std::string::npos) << text;
  EXPECT_NE(text.find("exit: status 1 (failed)\n"), std::string::npos) << text;
  EXPECT_TRUE(r.machineLogs().empty());
  EXPECT_EQ(r.lastRunLogOfStatus(), chosen.string());
}

// A program the installer starts finds the run's log in its environment and
// writes into the same file; status, which opens none, is such a program.
TEST(RunLog, StartedProgramsWriteIntoTheRunsLog) {
  LoggedRuns r;
  const fs::path log = r.w.dir.path() / "inherited.log";
  test::ChildProcess status(r.exe.string(), {"--machine", r.w.machineDir.string(), "status"},
                            {std::string(platform::kRunLogVariable) + "=" + log.string()}, r.scratch / "status.out");
  ASSERT_EQ(status.waitExit(std::chrono::seconds(30)), 0) << test::readFile(r.scratch / "status.out");
  const std::string text = test::readFile(log);
  EXPECT_NE(text.find("[" + std::to_string(status.pid()) + "] refresh: "), std::string::npos) << text;
  EXPECT_TRUE(r.machineLogs().empty());
}
