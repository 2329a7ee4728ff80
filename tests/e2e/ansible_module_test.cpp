/*
 * End-to-end tests of the Ansible integration. Each test copies the built installer into a
 * temporary application folder and runs either the example playbook or the module script alone
 * against a test repository server. Fleet writes the playbook's variables and runs
 * ansible-playbook on the local host, and recapCount reads counts from the play recap. The tests
 * check those counts, the installer's JSON status and the module's JSON failures, and both skip
 * when ansible-playbook is not on PATH.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <regex>

#include "platform/processes.h"
#include "platform/text.h"
#include "support/child_processes.h"
#include "support/repository_fixtures.h"
#include "support/test_http_server.h"

namespace fs = std::filesystem;
using namespace lv;

namespace {

constexpr const char* kExe = "LumivantVisionSoftware_9_3_0_526_Installer_120825.exe";
const fs::path kContrib = fs::path(LV_FIXTURES_DIR) / ".." / ".." / "contrib" / "ansible";

// Searches PATH left to right for an executable of that name; empty entries are skipped, and an
// unset PATH or no match gives an empty path.
fs::path onPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  for (const auto& folder : split(path ? path : "", ':')) {
    const fs::path candidate = fs::path(folder) / program;
    if (!folder.empty() && ::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return {};
}

// Quotes without escaping, so it suits only values with no quote or backslash.
std::string jsonString(const std::string& s) { return "\"" + s + "\""; }

// The example playbook run by ansible-playbook on this host alone, against
// the served repository; its recap's counts.
struct Fleet {
  // Members initialise in declaration order, so dir exists before the paths below are taken from
  // it.
  test::TempDir dir;
  test::ServedRepository served;
  fs::path machine = dir.path() / "machine";
  fs::path app = dir.path() / "app";
  fs::path vars = dir.path() / "vars.json";
  fs::path playbook = onPath("ansible-playbook");

  Fleet() {
    fs::create_directories(app);
    fs::create_directories(dir.path() / "ansible");
    fs::copy_file(LV_INSTALLER_EXE, app / kExe);
    // Passed to the play as -e @file: all hosts, the machine folder, the installer copy, both
    // server URLs and the two components.
    test::writeFile(vars, "{\"lumivant_hosts\": \"all\", \"lumivant_machine\": " + jsonString(machine.string()) +
                              ", \"lumivant_installer\": " + jsonString((app / kExe).string()) +
                              ", \"lumivant_server\": " + jsonString(served.service.mainUrl()) +
                              ", \"lumivant_server2\": " + jsonString(served.service.secondUrl()) +
                              ", \"lumivant_components\": [\"MS VC++ 2005 SP1 Redist\", \"Python 2.6.6\"]}");
  }

  std::string run(const std::string& name) {
    const fs::path output = dir.path() / (name + ".out");
    const std::string temp = (dir.path() / "ansible").string();
    // '-i localhost,' is an inline inventory of one host, and '-c local' runs its tasks without a
    // remote connection. Ansible's temp folders stay in the test directory, and colour is off so
    // the recap reads as plain text.
    test::ChildProcess play(playbook.string(),
                            {"-c", "local", "-i", "localhost,", "-e", "@" + vars.string(), (kContrib / "site.yml").string()},
                            {"ANSIBLE_LIBRARY=" + (kContrib / "library").string(), "ANSIBLE_LOCAL_TEMP=" + temp,
                             "ANSIBLE_REMOTE_TEMP=" + temp, "ANSIBLE_PYTHON_INTERPRETER=auto_silent",
                             "ANSIBLE_NOCOLOR=1", "ANSIBLE_RETRY_FILES_ENABLED=0",
                             std::string(platform::kToolsVariable) + "=" + LV_BIN_DIR},
                            output);
    EXPECT_EQ(play.waitExit(std::chrono::minutes(5)), 0) << test::readFile(output);
    return test::readFile(output);
  }
};

int recapCount(const std::string& output, const std::string& what) {
  std::smatch m;
  // For "localhost : ok=1 changed=1 ... failed=0" and "changed" this gives 1. The \b keeps the key
  // from matching the end of a longer word, and no recap line gives -1, which fails the expected
  // count.
  if (!std::regex_search(output, m, std::regex("localhost +: .*\\b" + what + "=(\\d+)"))) return -1;
  return std::stoi(m[1]);
}

}  // namespace

// The example playbook installs the components from the mirror, and run
// again finds nothing to do.
TEST(AnsibleModule, ThePlaybookInstallsThenReportsNoChange) {
  if (onPath("ansible-playbook").empty()) GTEST_SKIP() << "ansible-playbook is not installed (scripts/setup installs it)";
  Fleet fleet;
  const std::string first = fleet.run("first");
  EXPECT_EQ(recapCount(first, "changed"), 1) << first;
  EXPECT_EQ(recapCount(first, "failed"), 0) << first;

  // The installer's own status for the same machine folder must list both components as Installed
  // and put lastRunLog in its logs folder.
  const auto status = test::runTool(kExe, {"--machine", fleet.machine.string(), "status", "--json"}, fleet.dir.path());
  for (const char* name : {"MS VC++ 2005 SP1 Redist", "Python 2.6.6"}) {
    EXPECT_NE(status.out.find("{\"name\": \"" + std::string(name) + "\", \"state\": \"Installed\"}"), std::string::npos)
        << name << "\n" << status.out;
  }
  EXPECT_NE(status.out.find("\"lastRunLog\": \"" + (fleet.machine / "logs").string()), std::string::npos) << status.out;

  const std::string second = fleet.run("second");
  EXPECT_EQ(recapCount(second, "changed"), 0) << second;
  EXPECT_EQ(recapCount(second, "ok"), 1) << second;
}

// The module alone, as Ansible runs it: a name the installer does not know,
// and an install that fails, each fail with what went wrong and change nothing.
TEST(AnsibleModule, FailuresCarryTheInstallersMessage) {
  if (onPath("ansible-playbook").empty()) GTEST_SKIP() << "ansible-playbook is not installed (scripts/setup installs it)";
  test::TempDir dir;
  const fs::path machine = dir.path() / "machine";
  const fs::path app = dir.path() / "app";
  fs::create_directories(app);
  fs::copy_file(LV_INSTALLER_EXE, app / kExe);
  // A port that was free a moment ago: nothing answers there.
  std::string closed;
  {
    test::TestHttpServer server;
    server.start();
    // Only the URL outlives the block; the server object is destroyed at the closing brace.
    closed = server.url("");
  }
  const struct {
    const char* what;
    std::string arguments;
    std::string message;
  } cases[] = {
      {"unknown", "\"name\": \"Python 9\"", "no such component: Python 9"},
      {"unreachable", "\"name\": [\"Python 2.6.6\"], \"server\": " + jsonString(closed),
       "Error. Unable to download file - A connection with the server could not be established"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path args = dir.path() / (std::string(c.what) + ".json");
    // Each case writes its own args and output files; "name" is a string in the first case and a
    // list in the second.
    test::writeFile(args, "{\"ANSIBLE_MODULE_ARGS\": {" + c.arguments + ", \"machine\": " + jsonString(machine.string()) +
                              ", \"installer\": " + jsonString((app / kExe).string()) + "}}");
    const fs::path output = dir.path() / (std::string(c.what) + ".out");
    test::ChildProcess module("/usr/bin/python3", {(kContrib / "library" / "lumivant_component.py").string(), args.string()},
                              {std::string(platform::kToolsVariable) + "=" + LV_BIN_DIR}, output);
    // Both cases must end with exit status 1, failed true, changed false and the installer's
    // message in the JSON.
    EXPECT_EQ(module.waitExit(std::chrono::minutes(1)), 1);
    const std::string result = test::readFile(output);
    EXPECT_NE(result.find("\"failed\": true"), std::string::npos) << result;
    EXPECT_NE(result.find("\"changed\": false"), std::string::npos) << result;
    EXPECT_NE(result.find(c.message), std::string::npos) << result;
  }
}
