/*
 * Checks the status command against machines built with the lvmachine tool. Prepared gives each
 * test a temporary machine and scratch folder: lvmachine runs that tool on the machine and asserts
 * success, host asks the tool for the host path of a Windows path, and status runs the installer
 * with --json. The tests seed MSI products, registry values and files and match the reported state
 * of each component. They also cover plain text and usage errors, a damaged database and a
 * read-only machine, where each program must exit 1 and name the database.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "components/installation_probes.h"
#include "support/child_processes.h"
#include "support/disk_fixtures.h"
#include "support/test_support.h"

namespace fs = std::filesystem;
using namespace lv;

namespace {

constexpr const char* kExe = "LumivantVisionSoftware_9_3_0_526_Installer_120825.exe";
constexpr const char* kRuntimeFolder = "C:\\Program Files\\Norvanta AS\\Lumivant 9.3.0.526 Runtime\\";

// dir is declared first, so machine and scratch are built from a directory that already exists.
struct Prepared {
  test::TempDir dir;
  fs::path machine = dir.path() / "machine";
  fs::path scratch = dir.path() / "scratch";
  Prepared() { fs::create_directories(scratch); }

  // A failed ASSERT here returns only from this helper, and the test goes on after the failure is
  // recorded.
  void lvmachine(std::vector<std::string> args) {
    args.insert(args.begin(), {"--machine", machine.string()});
    auto run = test::runTool("lvmachine", args, scratch);
    ASSERT_EQ(run.status, 0) << run.err;
  }
  // The tool's output ends in newlines, which are cut so the result is a bare path.
  fs::path host(const std::string& windowsPath) {
    auto run = test::runTool("lvmachine", {"--machine", machine.string(), "path", windowsPath}, scratch);
    std::string out = run.out;
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
  }
  std::string status() {
    auto run = test::runTool(kExe, {"--machine", machine.string(), "status", "--json"}, scratch);
    EXPECT_EQ(run.status, 0) << run.err;
    return run.out;
  }
};

// The exact JSON text of one component; it is found by substring, so the spacing and key order
// must match the output exactly.
std::string entry(const std::string& name, const std::string& state) {
  return "{\"name\": \"" + name + "\", \"state\": \"" + state + "\"}";
}

}  // namespace

TEST(StatusCommand, ReportsWhatAMachinePreparedWithLvmachineHolds) {
  Prepared m;
  m.lvmachine({"init"});
  m.lvmachine({"msi", "add", product_code::kVc2005, "Microsoft Visual C++ 2005", "8.0.61001"});
  m.lvmachine({"msi", "add", product_code::kPython266, "Python 2.6.6", "2.6.6150", "--context", "2"});
  // A second Python product beside 2.6.6, which the expected table reports as "Multiple Versions".
  m.lvmachine({"msi", "add", "{11111111-2222-3333-4444-555555555555}", "Python 2.6.5", "2.6.5150"});
  m.lvmachine({"msi", "add", product_code::kRuntime, "Lumivant 9.3.0.526 Runtime", "9.3.0.526"});
  m.lvmachine({"reg", "add", "HKLM\\SOFTWARE\\NORVANTA AS\\Lumivant 9.3.0.526 Runtime", "/v", "InstallPath", "/d",
               kRuntimeFolder});
  m.lvmachine({"reg", "add", "HKLM\\SOFTWARE\\Microsoft\\NET Framework Setup\\NDP\\v2.0.50727", "/v", "Install", "/t",
               "REG_DWORD", "/d", "1"});
  m.lvmachine({"reg", "add", "HKCU\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\pywin32-py2.6", "/v",
               "DisplayName", "/d", "Python 2.6 pywin32-216"});
  // A TightVNC version other than the 2.5.2 the component expects, reported as "Version Mismatch".
  m.lvmachine({"reg", "add", "HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\TightVNC", "/v",
               "DisplayVersion", "/d", "2.0.4"});
  const fs::path runtime = m.host(kRuntimeFolder);
  test::writeFile(runtime / "MemCamClient.dll", "driver");
  // Writes every IPP file but one, so the IPP module is "Incomplete Module" rather than installed
  // or absent.
  for (const auto& f : InstallationProbes::ippFiles()) {
    if (f != "ippsw7-7.0.dll") test::writeFile(m.host(std::string(kRuntimeFolder) + "IPP924\\" + f), "x");
  }

  const std::string json = m.status();
  for (const auto& [name, state] : std::vector<std::pair<std::string, std::string>>{
           {"MS VC++ 2005 SP1 Redist", "Installed"},
           {"MS VC++ 2008 SP1 Redist", "Not Installed"},
           {"Microsoft .Net 2.0.50727.42 Redist", "Installed"},
           {"Windows Installer 3.1", "Installed"},
           {"Python 2.6.6", "Multiple Versions"},
           {"pywin32-216.win32-py2.6", "Installed"},
           {"Lumivant 9.3.0.526 Runtime", "Installed"},
           {"Lumivant Vision Software 9.3.0.526", "Not Installed"},
           {"Shared Memory Camera Driver", "Installed"},
           {"Lumivant 9.3.0.524 IPP", "Incomplete Module"},
           {"TightVNC 2.5.2", "Version Mismatch"},
           {"PX Controller 1.0.0.1(3587)", "Not Installed"},
       }) {
    EXPECT_NE(json.find(entry(name, state)), std::string::npos) << name << " " << state << "\n" << json;
  }
  // The Welcome page with no components must be the first page object in the output, so the two
  // positions are equal.
  EXPECT_EQ(json.find("{\"page\": \"Welcome to Lumivant Vision Software 9.3.0.526 System Management\", \"pageName\": "
                      "\"Welcome\", \"components\": []}"),
            json.find("{\"page\""));
}

TEST(StatusCommand, PlainTextAndBadArguments) {
  Prepared m;
  auto text = test::runTool(kExe, {"--machine", m.machine.string(), "status"}, m.scratch);
  EXPECT_EQ(text.status, 0);
  EXPECT_NE(text.out.find("Prerequisite Installation\n  MS VC++ 2005 SP1 Redist"), std::string::npos) << text.out;
  auto bad = test::runTool(kExe, {"--machine", m.machine.string(), "status", "--yaml"}, m.scratch);
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.err.find("status [--json]"), std::string::npos);
}

// A machine database that is damaged is said to be, at once and by name,
// never read as a machine with nothing on it.
TEST(StatusCommand, ADamagedMachineDatabaseIsAClearErrorNotAHang) {
  Prepared p;
  p.lvmachine({"init"});
  const fs::path database = p.machine / "machine.db";
  const std::string whole = test::readFile(database);
  // The database must be longer than the 1024-byte prefix that "pages overwritten" keeps, so that
  // damage follows it.
  ASSERT_GT(whole.size(), 4096u);
  const struct {
    const char* what;
    std::string content;
  } cases[] = {
      {"garbage", std::string(whole.size(), 'x')},
      {"cut in half", whole.substr(0, whole.size() / 2)},
      {"pages overwritten", whole.substr(0, 1024) + std::string(whole.size() - 1024, '\x5a')},
  };
  for (const auto& c : cases) {
    // Removes the database's side files so that no earlier state can fill in the damaged file.
    for (const char* suffix : {"-wal", "-shm"}) fs::remove(fs::path(database.string() + suffix));
    test::writeFile(database, c.content);
    const fs::path err = p.scratch / "err.txt";
    // The shell sends the installer's standard error to a file. The paths are passed as $0 to $2,
    // so blanks in them need no quoting, and the timeout turns a hang into a failure.
    test::ChildProcess run("/bin/sh",
                           {"-c", "exec \"$0\" --machine \"$1\" status 2>\"$2\"", LV_BIN_DIR "/" + std::string(kExe),
                            p.machine.string(), err.string()});
    EXPECT_EQ(run.waitExit(std::chrono::seconds(20)), 1) << c.what;
    EXPECT_NE(test::readFile(err).find("The machine database " + database.string()), std::string::npos)
        << c.what << ": " << test::readFile(err);
  }
}

// A machine whose folder cannot be written (a read-only disk) is no empty
// machine: every program says so, naming the database, and fails.
TEST(StatusCommand, AReadOnlyMachineIsAClearError) {
  Prepared p;
  p.lvmachine({"init"});
  const fs::path view = p.dir.path() / "read-only";
  // Shows the machine folder again, read-only, at view; without a mount the test is skipped.
  test::ReadOnlyView readOnly(p.machine, view);
  if (!readOnly.mounted()) GTEST_SKIP() << "cannot mount here";
  const std::string named = "The machine database " + (view / "machine.db").string();
  const struct {
    const char* program;
    std::vector<std::string> args;
  } cases[] = {
      {kExe, {"status"}},
      {kExe, {"uninstall", "Python 2.6"}},
      {"lvmachine", {"msi", "list"}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args{"--machine", view.string()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    auto run = test::runTool(c.program, args, p.scratch);
    // Every program must fail with status 1 and name the view's database, not act as if the
    // machine were empty.
    EXPECT_EQ(run.status, 1) << c.program << " " << c.args[0];
    EXPECT_NE(run.err.find(named), std::string::npos) << c.program << " " << c.args[0] << ": " << run.err;
  }
}
