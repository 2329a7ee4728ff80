#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <map>

#include "platform/files.h"
#include "platform/machine_database.h"
#include "platform/operation_journal.h"
#include "platform/registry.h"
#include "platform/win_types.h"
#include "platform/windows_installer.h"
#include "support/child_processes.h"
#include "support/package_fixtures.h"

namespace fs = std::filesystem;
namespace win = lv::win;
using lv::platform::Hive;
using lv::platform::Registry;
using lv::platform::WindowsInstaller;

namespace {

constexpr const char* kGadget = "{5A1D3C7E-2B4F-4E60-9D8C-1F2E3A4B5C6D}";
constexpr const char* kUninstallKey =
    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\{5A1D3C7E-2B4F-4E60-9D8C-1F2E3A4B5C6D}";
constexpr const char* kMsi = "C:\\Data\\gadget.msi";
constexpr const char* kNewerMsi = "C:\\Data\\gadget-1.1.msi";
constexpr const char* kSetup = "C:\\Data\\gadget-setup.exe";
constexpr const char* kUninstaller = "C:\\Program Files\\Gadget\\uninstall.exe";

// Its changes in order: the folder, gadget.exe, the Data folder,
// data.txt, (the setup's uninstaller,) the menu folder, the shortcut; then
// the registration.
std::string gadgetManifest(const std::string& kind, const std::string& version, const std::string& extraFile) {
  return "[Package]\nKind=" + kind + "\nProductCode=" + kGadget + "\nProductName=Gadget\nVersion=" + version +
         "\nInstallDir=[ProgramFilesFolder]Gadget\nFileVersion=" + version + ".0.7\n" +
         (kind == "setup" ? "SilentSwitch=/S\n" : "") +
         "[File 1]\nSource=gadget.exe\nTarget=[INSTALLDIR]gadget.exe\n"
         "[File 2]\nSource=data.txt\nTarget=[INSTALLDIR]Data\\data.txt\nVersion=none\n" + extraFile +
         "[Registry 1]\nKey=SOFTWARE\\Gadget\nName=Path\nData=[INSTALLDIR]\n"
         "[Uninstall]\nKey=[ProductCode]\nDisplayName=Gadget\nUninstallString=MsiExec.exe /X[ProductCode]\n"
         "[Shortcut 1]\nLink=[ProgramMenuFolder]Gadget\\Gadget.lnk\nTarget=[INSTALLDIR]gadget.exe\n";
}

enum class Runner { Msiexec, Lvsetup };
enum class Action { Install, Uninstall, Upgrade };

// Every file and folder of drive C with its content and time: what a
// probe, or a user, could find.
using Tree = std::map<std::string, std::string>;

struct GadgetWorld : lv::test::PackageWorld {
  GadgetWorld() {
    writePackage(kMsi, gadgetManifest("msi", "1.0", ""), {{"gadget.exe", "MZ gadget 1.0"}, {"data.txt", "one\n"}});
    writePackage(kNewerMsi, gadgetManifest("msi", "1.1", "[File 3]\nSource=new.txt\nTarget=[INSTALLDIR]new.txt\n"),
                 {{"gadget.exe", "MZ gadget 1.1"}, {"data.txt", "two\n"}, {"new.txt", "new\n"}});
    const std::string uninstaller = lv::test::packageBytes(w.dir, "[Package]\nKind=uninstaller\n"
                                                                  "[Uninstaller]\nRemoves=" + std::string(kGadget) + "\n");
    writePackage(kSetup,
                 gadgetManifest("setup", "1.0", "[File 3]\nSource=uninstall.exe\nTarget=[INSTALLDIR]uninstall.exe\n"),
                 {{"gadget.exe", "MZ gadget 1.0"}, {"data.txt", "one\n"}, {"uninstall.exe", uninstaller}});
  }

  // One of our tools on the machine, as its own process; with `stopAfter`
  // it (and a runner it starts) kills itself after that many changes.
  int run(const std::string& tool, std::vector<std::string> args, int stopAfter = 0) const {
    args.insert(args.begin(), {"--machine", w.machineDir.string()});
    std::vector<std::string> environment;
    if (stopAfter) environment.push_back(std::string(lv::platform::kTestStopVariable) + "=" + std::to_string(stopAfter));
    lv::test::ChildProcess child(std::string(LV_BIN_DIR) + "/" + tool, args, environment, w.dir.path() / "tool.out");
    return child.waitExit(std::chrono::seconds(30));
  }
  int perform(Runner runner, Action action, int stopAfter = 0) const {
    if (runner == Runner::Msiexec) {
      if (action == Action::Uninstall) return run("msiexec", {"/x", kGadget, "/passive"}, stopAfter);
      return run("msiexec", {"/i", action == Action::Upgrade ? kNewerMsi : kMsi, "/passive"}, stopAfter);
    }
    return run("lvsetup", {action == Action::Uninstall ? kUninstaller : kSetup, "/S"}, stopAfter);
  }

  std::string version() const {
    std::string value;
    WindowsInstaller(machine()).getProductInfo(kGadget, "VersionString", value);
    return value;
  }
  bool keysThere() const {
    Registry registry(machine());
    return registry.keyExists(Hive::LocalMachine, "SOFTWARE\\Gadget") ||
           registry.keyExists(Hive::LocalMachine, kUninstallKey);
  }
  Tree tree() const {
    Tree files;
    const fs::path drive = w.machineDir / "drive_c";
    for (const auto& e : fs::recursive_directory_iterator(drive)) {
      const std::string name = fs::relative(e.path(), drive).string();
      files[name] = e.is_directory() ? "<folder>"
                                     : lv::test::readFile(e.path()) + "@" +
                                           std::to_string(e.last_write_time().time_since_epoch().count());
    }
    return files;
  }
  bool journalEmpty() const { return fs::is_empty(w.machineDir / "journal"); }
};

}  // namespace

// A runner killed at a step of an install or uninstall leaves the machine to
// the next tool that opens it: an install is undone (new files go, replaced
// ones get their old content back, nothing stays registered), an uninstall
// is finished. That tool may be killed in its recovery too. Afterwards the
// run succeeds again and the product's removal leaves nothing behind.
TEST(InterruptedOperations, AKilledRunnerLeavesATrueStateToTheNextTool) {
  struct Case {
    Runner runner;
    Action action;
    int stopAfter;           // the change after which the runner kills itself
    int recoveryStopAfter;   // 0: the recovering tool is not killed
    const char* versionAfter;  // "" when the product is not registered
  } cases[] = {
      {Runner::Msiexec, Action::Install, 1, 0, ""},
      {Runner::Msiexec, Action::Install, 2, 0, ""},
      {Runner::Msiexec, Action::Install, 4, 0, ""},
      {Runner::Msiexec, Action::Install, 6, 0, ""},
      {Runner::Msiexec, Action::Install, 5, 2, ""},
      // Registered, only the journal's folder was left.
      {Runner::Msiexec, Action::Install, 7, 0, "1.0"},
      {Runner::Lvsetup, Action::Install, 3, 0, ""},
      {Runner::Lvsetup, Action::Install, 5, 0, ""},
      {Runner::Msiexec, Action::Uninstall, 1, 0, ""},
      {Runner::Msiexec, Action::Uninstall, 4, 0, ""},
      {Runner::Msiexec, Action::Uninstall, 2, 3, ""},
      {Runner::Lvsetup, Action::Uninstall, 2, 0, ""},
      {Runner::Lvsetup, Action::Uninstall, 6, 0, ""},
      // Over 1.0: gadget.exe and data.txt are replaced, new.txt is new.
      {Runner::Msiexec, Action::Upgrade, 1, 0, "1.0"},
      {Runner::Msiexec, Action::Upgrade, 3, 0, "1.0"},
      {Runner::Msiexec, Action::Upgrade, 4, 1, "1.0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "runner " << static_cast<int>(c.runner) << ", action "
                                    << static_cast<int>(c.action) << ", killed after " << c.stopAfter
                                    << ", recovery killed after " << c.recoveryStopAfter);
    GadgetWorld p;
    const Tree fresh = p.tree();
    if (c.action != Action::Install) {
      ASSERT_EQ(p.perform(c.runner, Action::Install), 0);
    }
    const Tree before = p.tree();

    p.perform(c.runner, c.action, c.stopAfter);
    EXPECT_FALSE(p.journalEmpty());
    if (c.recoveryStopAfter) {
      EXPECT_EQ(p.run("lvmachine", {"msi", "list"}, c.recoveryStopAfter), -1);
      EXPECT_FALSE(p.journalEmpty());
    }
    EXPECT_EQ(p.run("lvmachine", {"msi", "list"}), 0);
    // What the tool itself read was already the true state.
    const bool listed = lv::test::readFile(p.w.dir.path() / "tool.out").find(kGadget) != std::string::npos;
    EXPECT_EQ(listed, *c.versionAfter != 0);
    EXPECT_TRUE(p.journalEmpty());

    EXPECT_EQ(p.version(), c.versionAfter);
    if (c.action == Action::Uninstall) {
      EXPECT_EQ(p.tree(), fresh);
      EXPECT_FALSE(p.keysThere());
    } else if (*c.versionAfter == 0) {
      EXPECT_EQ(p.tree(), before);
      EXPECT_FALSE(p.keysThere());
    } else if (c.action == Action::Upgrade) {
      EXPECT_EQ(p.tree(), before);
    }

    const Action again = c.action == Action::Uninstall ? Action::Install : c.action;
    EXPECT_EQ(p.perform(c.runner, again), 0);
    EXPECT_EQ(p.version(), again == Action::Upgrade ? "1.1" : "1.0");
    EXPECT_EQ(p.perform(c.runner, Action::Uninstall), 0);
    EXPECT_EQ(p.tree(), fresh);
    EXPECT_FALSE(p.keysThere());
    EXPECT_TRUE(p.journalEmpty());
  }
}

// Another tool opening the machine leaves the operation of a running process
// alone; once that process is gone, the next one undoes it.
TEST(InterruptedOperations, AnOperationOfARunningProcessIsNotTouched) {
  GadgetWorld p;
  const lv::platform::Machine& machine = p.machine();
  const fs::path file = machine.hostPath("C:\\Program Files\\half.txt");
  const fs::path ready = p.w.dir.path() / "ready";
  const pid_t child = lv::test::forkChild([&] {
    lv::platform::MachineDatabase database(machine);
    lv::platform::OperationJournal journal(machine, database, lv::platform::JournalKind::Install, "half");
    if (!journal.putFile(file, [](const std::string& temporary) {
          lv::test::writeFile(temporary, "half\n");
          return true;
        })) {
      return 1;
    }
    lv::test::writeFile(ready, "");
    ::pause();
    return 0;
  });
  ASSERT_TRUE(lv::test::waitFor([&] { return fs::exists(ready); }));

  EXPECT_EQ(p.run("lvmachine", {"msi", "list"}), 0);
  EXPECT_TRUE(fs::exists(file));
  // Its own operations are live to a process too.
  {
    lv::platform::MachineDatabase database(machine);
    lv::platform::OperationJournal own(machine, database, lv::platform::JournalKind::Install, "own");
    lv::platform::Machine::open(machine.root());
    EXPECT_TRUE(fs::exists(file));
  }

  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  EXPECT_EQ(p.run("lvmachine", {"msi", "list"}), 0);
  EXPECT_FALSE(fs::exists(file));
  EXPECT_TRUE(p.journalEmpty());
}

// An install that fails over an installed product puts back the files it
// had replaced; the product, still registered, keeps what it had.
TEST(InterruptedOperations, AFailedUpgradeGivesReplacedFilesTheirContentBack) {
  GadgetWorld p;
  ASSERT_EQ(p.perform(Runner::Msiexec, Action::Install), 0);
  lv::platform::Files files(p.machine());
  ASSERT_TRUE(files.writeFile("C:\\Program Files\\Gadget\\new.txt", "someone else's"));
  ASSERT_TRUE(files.setAttributes("C:\\Program Files\\Gadget\\new.txt", win::FILE_ATTRIBUTE_READONLY));
  const Tree before = p.tree();

  EXPECT_EQ(p.perform(Runner::Msiexec, Action::Upgrade), static_cast<int>(win::ERROR_INSTALL_FAILURE & 0xFF));
  EXPECT_EQ(p.tree(), before);
  EXPECT_EQ(p.version(), "1.0");
  EXPECT_TRUE(p.journalEmpty());
}
