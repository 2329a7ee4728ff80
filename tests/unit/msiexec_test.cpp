/*
 * Checks the msiexec tool on a test machine: the launcher each machine gets in system32,
 * installing and removing a package described by a manifest and payload, the spellings of its
 * switches, the Windows Installer codes it returns on failure, and the undoing of a failed
 * install. PythonWorld writes the package at a path containing a blank and starts msiexec as the
 * download dialog does, waiting for it and passing each argument separately. Results are read back
 * through Registry, WindowsInstaller, the file version and shell link readers, and the machine's
 * record of started commands.
 */
#include <gtest/gtest.h>

#include "support/package_fixtures.h"
#include "platform/command_log.h"
#include "platform/files.h"
#include "platform/machine_setup.h"
#include "platform/registry.h"
#include "platform/shell_link.h"
#include "platform/version_resource.h"
#include "platform/win_types.h"
#include "platform/windows_installer.h"
#include "support/child_processes.h"

namespace fs = std::filesystem;
namespace win = lv::win;
using lv::platform::Hive;
using lv::platform::Registry;
using lv::platform::RegistryValue;
using lv::platform::spawnProcess;
using lv::platform::WindowsInstaller;
using lv::test::kMsiexec;
using lv::test::PackageWorld;

namespace {

constexpr const char* kPython = "{6151CF20-0BD8-4023-A4A0-6A86DCFE58E5}";
constexpr const char* kPackagePath = "C:\\Data\\Python 2D\\python-2.6.6.msi";
// As the download dialog passes it: the blank would split it otherwise.
const std::string kQuotedPath = std::string("\"") + kPackagePath + "\"";
constexpr const char* kInstallPathKey = "SOFTWARE\\Python\\PythonCore\\2.6\\InstallPath";
constexpr const char* kUninstallKey =
    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\{6151CF20-0BD8-4023-A4A0-6A86DCFE58E5}";
constexpr const char* kShortcut =
    "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\Python 2.6\\Python (command line).lnk";

constexpr const char* kPythonManifest = R"ini([Package]
Kind=msi
ProductCode={6151CF20-0BD8-4023-A4A0-6A86DCFE58E5}
ProductName=Python 2.6.6
Version=2.6.6150
InstallDir=%SystemDrive%\Python26
FileVersion=2.6.6150.1001

[File 1]
Source=Lib/os.py
Target=[INSTALLDIR]Lib\os.py
Version=none

[File 2]
Source=python.exe
Target=[INSTALLDIR]python.exe

[Registry 1]
Key=SOFTWARE\Python\PythonCore\2.6\InstallPath
Data=[INSTALLDIR]

[Registry 2]
Root=HKCU
Key=Software\Lumivant Tests\Python
Name=Build
Type=REG_DWORD
Data=0x1806

[Uninstall]
Key=[ProductCode]
DisplayName=Python 2.6.6
DisplayVersion=2.6.6150
UninstallString=MsiExec.exe /X[ProductCode]
InstallLocation=[INSTALLDIR]

[Shortcut 1]
Link=[ProgramMenuFolder]Python 2.6\Python (command line).lnk
Target=[INSTALLDIR]python.exe
WorkingFolder=[INSTALLDIR]
)ini";

// File contents keyed by the Source names in the manifest.
const std::map<std::string, std::string> kPythonPayload = {{"python.exe", "MZ python"}, {"Lib/os.py", "import sys\n"}};

struct PythonWorld : PackageWorld {
  PythonWorld() { writePackage(kPackagePath, kPythonManifest, kPythonPayload); }

  // As the download dialog runs it: the path in quotes, one argument each.
  int msiexec(const std::vector<std::string>& args) const {
    std::vector<std::string> argv{kMsiexec};
    argv.insert(argv.end(), args.begin(), args.end());
    // argv[0] is the program itself, and _P_WAIT returns msiexec's exit code.
    return spawnProcess(machine(), win::_P_WAIT, kMsiexec, argv);
  }
  bool exists(const std::string& path) const { return fs::exists(w.machine->hostPath(path)); }
  // Installed means WindowsInstaller answers InstalledProductName with ERROR_SUCCESS.
  bool productInstalled() const {
    std::string name;
    return WindowsInstaller(machine()).getProductInfo(kPython, "InstalledProductName", name) == win::ERROR_SUCCESS;
  }
};

}  // namespace

// The machine's msiexec.exe names our tool and holds no path of the host:
// whatever is written there stays in the machine.
TEST(Msiexec, AFreshMachineHasALauncherInSystem32) {
  PackageWorld p;
  const fs::path host = p.w.machine->hostPath(lv::platform::kMsiexecPath);
  EXPECT_EQ(lv::platform::programKind(host), lv::platform::ProgramKind::Tool);
  EXPECT_EQ(lv::platform::launcherTool(host), "msiexec");
  // A file of its own rather than a link to the host, so nothing written to it leaves the machine.
  EXPECT_FALSE(fs::is_symlink(host));

  // An older machine's link into the host is replaced, the tool left alone.
  lv::test::TempDir other;
  const fs::path tool = other.path() / "msiexec";
  lv::test::writeScript(tool, "exit 0\n");
  fs::remove(host);
  fs::create_symlink(tool, host);
  // Reopening the machine must turn the symlink back into a launcher.
  auto reopened = lv::platform::Machine::open(p.w.machine->root());
  EXPECT_EQ(lv::platform::launcherTool(host), "msiexec");
  // The host tool the link pointed at must not have been written through it.
  EXPECT_EQ(lv::test::readFile(tool), "#!/bin/sh\nexit 0\n");

  // A launcher runs nothing when the tool cannot be found.
  lv::test::EnvironmentOverride noTools(lv::platform::kToolsVariable, other.path().string() + "/none");
  lv::test::EnvironmentOverride noPath("PATH", other.path().string());
  // Checked only when the PATH and tools overrides really hide the tool; the launcher then returns
  // -1 instead of running anything.
  if (lv::platform::findTool("msiexec").empty()) {
    EXPECT_EQ(lv::platform::spawnProcess(*reopened, lv::win::_P_WAIT, lv::platform::kMsiexecPath,
                                         {lv::platform::kMsiexecPath, "/i", "x.msi"}),
              -1);
  }
}

TEST(Msiexec, InstallsAPackageAndRemovesItAgain) {
  PythonWorld p;
  Registry registry(p.machine());
  // A value in a key the package shares, set beforehand, to show that removal leaves shared keys
  // alone.
  ASSERT_EQ(registry.setValue(Hive::CurrentUser, "Software\\Lumivant Tests", "Other", RegistryValue::string("x")), 0u);
  // The package path goes in with its quotes, as one argument.
  ASSERT_EQ(p.msiexec({"/i", kQuotedPath, "/passive"}), 0);

  // What the probes look for.
  EXPECT_TRUE(p.productInstalled());
  std::string location;
  WindowsInstaller(p.machine()).getProductInfo(kPython, "InstallLocation", location);
  EXPECT_EQ(location, "C:\\Python26\\");
  EXPECT_EQ(registry.queryValue(Hive::LocalMachine, kUninstallKey, "DisplayName"), RegistryValue::string("Python 2.6.6"));
  EXPECT_EQ(registry.queryValue(Hive::LocalMachine, kUninstallKey, "UninstallString"),
            RegistryValue::string(std::string("MsiExec.exe /X") + kPython));
  EXPECT_EQ(registry.queryValue(Hive::LocalMachine, kInstallPathKey, ""), RegistryValue::string("C:\\Python26\\"));
  EXPECT_EQ(registry.queryValue(Hive::CurrentUser, "Software\\Lumivant Tests\\Python", "Build"), RegistryValue::dword(0x1806));
  EXPECT_EQ(lv::test::readFile(p.w.machine->hostPath("C:\\Python26\\Lib\\os.py")), "import sys\n");
  auto version = lv::platform::readFileVersion(p.machine(), "C:\\Python26\\python.exe");
  ASSERT_TRUE(version);
  EXPECT_EQ(version->text(), "2.6.6150.1001");
  EXPECT_FALSE(lv::platform::readFileVersion(p.machine(), "C:\\Python26\\Lib\\os.py"));
  auto link = lv::platform::loadShellLink(p.machine(), kShortcut);
  ASSERT_TRUE(link);
  EXPECT_EQ(link->path, "C:\\Python26\\python.exe");
  EXPECT_EQ(link->workingDirectory, "C:\\Python26");

  // The command line as it was given, and as msiexec got it.
  auto commands = lv::platform::recordedCommands(p.machine());
  // Exactly one command recorded: its command line keeps the quotes it was given, while argv holds
  // the path without them.
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].program, "msiexec.exe");
  EXPECT_EQ(commands[0].commandLine, std::string(kMsiexec) + " /i " + kQuotedPath + " /passive");
  EXPECT_EQ(commands[0].argv, (std::vector<std::string>{kMsiexec, "/i", kPackagePath, "/passive"}));

  ASSERT_EQ(p.msiexec({"/x", kPython, "/passive"}), 0);
  EXPECT_FALSE(p.productInstalled());
  // The install folder, the shortcut and its Start Menu subfolder go; the Programs folder above
  // them stays.
  for (const char* gone : {"C:\\Python26", kShortcut, "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\Python 2.6"}) {
    EXPECT_FALSE(p.exists(gone)) << gone;
  }
  EXPECT_TRUE(p.exists("C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs"));
  // Keys the package created go when it leaves them empty; shared ones stay.
  EXPECT_FALSE(registry.keyExists(Hive::LocalMachine, kUninstallKey));
  EXPECT_FALSE(registry.keyExists(Hive::LocalMachine, "SOFTWARE\\Python"));
  EXPECT_FALSE(registry.keyExists(Hive::CurrentUser, "Software\\Lumivant Tests\\Python"));
  EXPECT_EQ(registry.queryValue(Hive::CurrentUser, "Software\\Lumivant Tests", "Other"), RegistryValue::string("x"));
  EXPECT_TRUE(registry.keyExists(Hive::LocalMachine, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall"));

  // Removing again returns ERROR_UNKNOWN_PRODUCT as the exit code.
  EXPECT_EQ(p.msiexec({"/x", kPython, "/passive"}), static_cast<int>(win::ERROR_UNKNOWN_PRODUCT));
}

TEST(Msiexec, TakesItsArgumentsInAnySpelling) {
  // Switches may start with / or -, in any case, with /package as a long form of /i and extra
  // quiet options before or after the action; the package path is found on the machine regardless
  // of case.
  const std::vector<std::vector<std::string>> spellings = {
      {"/I", kQuotedPath, "/PASSIVE"},
      {"-i", kQuotedPath, "/quiet", "/norestart"},
      {"/package", kQuotedPath, "/qn"},
      {"/qb-", "/i", "\"c:\\data\\PYTHON 2d\\Python-2.6.6.MSI\""},
  };
  for (const auto& args : spellings) {
    PythonWorld p;
    ASSERT_EQ(p.msiexec(args), 0) << args[0] << " " << args[1];
    EXPECT_TRUE(p.productInstalled()) << args[0];
  }
  // Run by hand, quotes may still be around the path, and only the low
  // eight bits of the exit code reach the shell.
  PythonWorld p;
  auto run = lv::test::runTool("msiexec", {"--machine", p.w.machineDir.string(), "/i", kQuotedPath, "/passive"},
                               p.w.dir.path());
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(p.productInstalled());
  run = lv::test::runTool("msiexec", {"--machine", p.w.machineDir.string(), "/x", "{00000000-0000-0000-0000-000000000000}", "/qn"},
                          p.w.dir.path());
  // The shell sees the status modulo 256, so the expected code is masked to its low byte.
  EXPECT_EQ(run.status, static_cast<int>(win::ERROR_UNKNOWN_PRODUCT & 0xFF));
  EXPECT_NE(run.err.find("is not installed"), std::string::npos) << run.err;
}

// Each failing call returns its Windows Installer code, installs nothing and still records exactly
// one command.
TEST(Msiexec, FailuresCarryWindowsInstallerCodes) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::uint32_t code;
  } cases[] = {
      {"missing package", {"/i", "C:\\Data\\missing.msi", "/passive"}, win::ERROR_INSTALL_PACKAGE_OPEN_FAILED},
      {"no zip", {"/i", "C:\\Data\\readme.msi", "/passive"}, win::ERROR_INSTALL_PACKAGE_OPEN_FAILED},
      {"a setup, not an msi", {"/i", "C:\\Data\\setup.exe", "/passive"}, win::ERROR_INSTALL_PACKAGE_INVALID},
      {"unknown product", {"/x", "{1ACD399C-7F26-43A6-9F16-3AB28F63FDC7}", "/passive"}, win::ERROR_UNKNOWN_PRODUCT},
      {"nothing to do", {"/passive"}, win::ERROR_INVALID_COMMAND_LINE},
      {"no package after /i", {"/passive", "/i"}, win::ERROR_INVALID_COMMAND_LINE},
      {"unquoted path with a blank", {"/i", "C:\\Data\\Python", "2D\\python-2.6.6.msi", "/passive"},
       win::ERROR_INVALID_COMMAND_LINE},
      {"two actions", {"/i", kQuotedPath, "/x", kPython, "/passive"}, win::ERROR_INVALID_COMMAND_LINE},
      // Without a quiet level it waits on its window, where nobody answers.
      {"no /passive", {"/i", kQuotedPath}, win::ERROR_INSTALL_USEREXIT},
      {"a full interface", {"/i", kQuotedPath, "/qf"}, win::ERROR_INSTALL_USEREXIT},
  };
  for (const auto& c : cases) {
    PythonWorld p;
    // A file with an msi name that is no package, and a package of the setup kind, for the second
    // and third cases.
    lv::test::writeFile(p.w.machine->hostPath("C:\\Data\\readme.msi"), "Python 2.6.6 notes");
    p.writePackage("C:\\Data\\setup.exe", "[Package]\nKind=setup\nProductName=X\nVersion=1\n");
    EXPECT_EQ(p.msiexec(c.args), static_cast<int>(c.code)) << c.what;
    EXPECT_FALSE(p.productInstalled()) << c.what;
    EXPECT_FALSE(p.exists("C:\\Python26")) << c.what;
    EXPECT_EQ(lv::platform::recordedCommands(p.machine()).size(), 1u) << c.what;
  }
}

// A read-only python.exe makes the install fail partway: the folder the run created is removed,
// the file it found keeps its content, and no product or registry key remains.
TEST(Msiexec, AFailedInstallTakesBackWhatItDidAndRecordsNothing) {
  PythonWorld p;
  // python.exe is there already and read-only: the second file cannot be written.
  lv::platform::Files files(p.machine());
  ASSERT_TRUE(files.createDirectories("C:\\Python26"));
  ASSERT_TRUE(files.writeFile("C:\\Python26\\python.exe", "someone else's"));
  ASSERT_TRUE(files.setAttributes("C:\\Python26\\python.exe", win::FILE_ATTRIBUTE_READONLY));

  EXPECT_EQ(p.msiexec({"/i", kQuotedPath, "/passive"}), static_cast<int>(win::ERROR_INSTALL_FAILURE));
  EXPECT_FALSE(p.productInstalled());
  EXPECT_FALSE(p.exists("C:\\Python26\\Lib"));  // created by this run, so taken away
  EXPECT_EQ(lv::test::readFile(p.w.machine->hostPath("C:\\Python26\\python.exe")), "someone else's");
  EXPECT_FALSE(Registry(p.machine()).keyExists(Hive::LocalMachine, "SOFTWARE\\Python"));
}
