/*
 * Tests setup packages on a simulated machine from PackageWorld. A package is an INI manifest plus
 * its files, written at a machine path and run through spawnProcess. The installer puts the files
 * and registry values in place and registers the product, which WindowsInstaller reads back and
 * removes together with what it installed. RedistWorld builds one package that insists on its
 * silent switch and, without it, shows a window and waits. The tests cover the switch, a click
 * through that window, removal, an uninstaller package refused, a host folder as install folder,
 * and file times taken from the manifest.
 */
#include <gtest/gtest.h>

#include <thread>

#include "support/package_fixtures.h"
#include "platform/command_log.h"
#include "platform/desktop_windows.h"
#include "platform/package_installer.h"
#include "platform/registry.h"
#include "platform/setup_records.h"
#include "platform/win_types.h"
#include "platform/windows_installer.h"

namespace fs = std::filesystem;
namespace win = lv::win;
using lv::platform::DesktopWindows;
using lv::platform::Hive;
using lv::platform::Registry;
using lv::platform::RegistryValue;
using lv::platform::spawnProcess;
using lv::platform::WindowsInstaller;
using lv::test::PackageWorld;

namespace {

// This must match the manifest's ProductCode, since installed() and the removal test look the
// product up by it.
constexpr const char* kVcRedist = "{9A25302D-30C0-39D9-BD6F-21E6EC160475}";
constexpr const char* kVcRedistSetup = "C:\\Data\\Prerequisites\\vcredist_x86.exe";

// A redistributable: a setup .exe that insists on its switch and registers a
// product; run without the switch, it waits on its window as long as given.
std::string redistManifest(int interactiveWaitMs) {
  // [WindowsFolder] resolves under C:\Windows, as dllExists() expects. The one file and the one
  // registry value are what removal must take back.
  return R"ini([Package]
Kind=setup
ProductCode={9A25302D-30C0-39D9-BD6F-21E6EC160475}
ProductName=Microsoft Visual C++ 2008 Redistributable - x86 9.0.30729.4148
Version=9.0.30729.4148
InstallDir=[WindowsFolder]WinSxS\x86_microsoft.vc90.crt
SilentSwitch=/q:a
InteractiveWait=)ini" + std::to_string(interactiveWaitMs) + R"ini(

[File 1]
Source=msvcr90.dll
Target=[INSTALLDIR]msvcr90.dll

[Registry 1]
Key=SOFTWARE\Microsoft\DevDiv\VC\Servicing\9.0\RED\1033
Name=Install
Type=REG_DWORD
Data=1
)ini";
}

// The manifest's ProductName followed by " Setup". The click-through test looks for a window with
// this title.
const std::string kSetupTitle = "Microsoft Visual C++ 2008 Redistributable - x86 9.0.30729.4148 Setup";

struct RedistWorld : PackageWorld {
  explicit RedistWorld(int interactiveWaitMs = 10000) {
    writePackage(kVcRedistSetup, redistManifest(interactiveWaitMs), {{"msvcr90.dll", "MZ msvcr90"}});
  }
  int run(const std::string& arguments) const {
    // _P_WAIT blocks until the package ends and returns its exit code. The arguments string goes
    // through as one argv element.
    return spawnProcess(machine(), win::_P_WAIT, kVcRedistSetup, {arguments});
  }
  bool installed() const {
    std::string version;
    // Only ERROR_SUCCESS counts as installed; the version text itself is not checked.
    return WindowsInstaller(machine()).getProductInfoEx(kVcRedist, win::MSIINSTALLCONTEXT_MACHINE, "VersionString",
                                                        version) == win::ERROR_SUCCESS;
  }
  bool dllExists() const {
    return fs::exists(w.machine->hostPath("C:\\Windows\\WinSxS\\x86_microsoft.vc90.crt\\msvcr90.dll"));
  }
};

}  // namespace

TEST(SetupPackage, RunsUnattendedOnlyWithItsSilentSwitch) {
  // The switch matches whatever its case, with blanks around it and further switches after it. An
  // empty argument, or another switch such as /quiet, ends with ERROR_INSTALL_USEREXIT and
  // installs nothing.
  struct Case {
    std::string argv0;
    int exitCode;
  } cases[] = {
      {" /q:a ", 0},
      {" /Q:A /c:\"msiexec /qb\" ", 0},
      {" ", static_cast<int>(win::ERROR_INSTALL_USEREXIT)},
      {" /quiet ", static_cast<int>(win::ERROR_INSTALL_USEREXIT)},
  };
  for (const auto& c : cases) {
    RedistWorld p(0);  // nobody answers its window here: no wait
    EXPECT_EQ(p.run(c.argv0), c.exitCode) << "[" << c.argv0 << "]";
    EXPECT_EQ(p.installed(), c.exitCode == 0) << "[" << c.argv0 << "]";
    EXPECT_EQ(p.dllExists(), c.exitCode == 0) << "[" << c.argv0 << "]";
    // Either way the start is on record, argv[0] exactly as given.
    auto commands = lv::platform::recordedCommands(p.machine());
    // One start per case: the program name without its folder, and argv[0] equal to the command
    // line with its blanks kept.
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].program, "vcredist_x86.exe");
    EXPECT_EQ(commands[0].commandLine, c.argv0);
    EXPECT_EQ(commands[0].argv, std::vector<std::string>{c.argv0});
  }
}

TEST(SetupPackage, WithoutItsSwitchItWaitsForSomeoneToClickThrough) {
  RedistWorld p;
  int exitCode = -1;
  // The setup blocks in its own thread, so this thread can find its window and answer it.
  std::thread setup([&] { exitCode = p.run(" "); });
  DesktopWindows windows(p.machine());
  lv::platform::WindowHandle window = 0;
  EXPECT_TRUE(lv::test::waitFor([&] { return (window = windows.findWindow(kSetupTitle)) != 0; }));
  EXPECT_FALSE(p.installed());
  // IDYES lets the waiting setup go on and install.
  windows.sendCommand(window, win::IDYES);
  // exitCode is written by the setup thread, so it is read only after join.
  setup.join();
  EXPECT_EQ(exitCode, 0);
  EXPECT_TRUE(p.installed());
  EXPECT_EQ(windows.findWindow(kSetupTitle), 0);
}

TEST(SetupPackage, ItsProductIsRemovedWithWhatItInstalled) {
  RedistWorld p;
  ASSERT_EQ(p.run(" /q:a "), 0);
  Registry registry(p.machine());
  const std::string key = "SOFTWARE\\Microsoft\\DevDiv\\VC\\Servicing\\9.0\\RED\\1033";
  EXPECT_EQ(registry.queryValue(Hive::LocalMachine, key, "Install"), RegistryValue::dword(1));
  // INSTALLSTATE_ABSENT removes the product, and 0 is the expected return.
  EXPECT_EQ(WindowsInstaller(p.machine()).configureProduct(kVcRedist, 0, win::INSTALLSTATE_ABSENT), 0u);
  EXPECT_FALSE(p.installed());
  EXPECT_FALSE(p.dllExists());
  // Removal takes away WinSxS and the DevDiv key as well, while C:\Windows\system32 remains.
  EXPECT_FALSE(fs::exists(p.w.machine->hostPath("C:\\Windows\\WinSxS")));
  EXPECT_FALSE(registry.keyExists(Hive::LocalMachine, "SOFTWARE\\Microsoft\\DevDiv"));
  EXPECT_TRUE(fs::exists(p.w.machine->hostPath("C:\\Windows\\system32")));
}

TEST(SetupPackage, AnUninstallerPackageInstallsNothing) {
  PackageWorld p;
  lv::platform::Package package;
  package.manifest.kind = lv::platform::PackageKind::Uninstaller;
  std::string error;
  EXPECT_EQ(lv::platform::PackageInstaller(p.machine(), package).install(error), win::ERROR_INSTALL_PACKAGE_INVALID);
}

TEST(SetupPackage, InstallsIntoAHostFolderAndRemovesIt) {
  PackageWorld p;
  const fs::path folder = p.w.dir.path() / "host folder" / "Tools";
  // InstallDir here is a host path, not a path of the machine's drives.
  p.writePackage("C:\\Data\\tools.exe",
                 "[Package]\nKind=setup\nProductCode={E27C9A54-0B6D-4F83-A1E6-7D4B2C95F018}\nProductName=Tools\n"
                 "Version=1\nInstallDir=" + folder.string() + "\n[File 1]\nSource=a.txt\nTarget=[INSTALLDIR]sub\\a.txt\n",
                 {{"a.txt", "a"}});
  // This manifest sets no SilentSwitch, and a run with a single blank argument exits 0.
  ASSERT_EQ(spawnProcess(p.machine(), win::_P_WAIT, "C:\\Data\\tools.exe", {" "}), 0);
  EXPECT_EQ(lv::test::readFile(folder / "sub" / "a.txt"), "a");
  EXPECT_EQ(WindowsInstaller(p.machine()).removeProduct("{E27C9A54-0B6D-4F83-A1E6-7D4B2C95F018}"), 0u);
  // Removing the product removes both folders above sub, up to host folder, but leaves the test's
  // own folder.
  EXPECT_FALSE(fs::exists(p.w.dir.path() / "host folder"));
  EXPECT_TRUE(fs::exists(p.w.dir.path()));
}

TEST(SetupPackage, InstalledFilesKeepTheTimesTheManifestGives) {
  PackageWorld p;
  p.writePackage("C:\\Data\\tools.exe",
                 "[Package]\nKind=setup\nProductName=Tools\nVersion=1\nInstallDir=C:\\Tools\n"
                 "[File 1]\nSource=a.dll\nTarget=[INSTALLDIR]a.dll\nTime=2012-08-25 09:26:02\n"
                 "[File 2]\nSource=a.dll\nTarget=[INSTALLDIR]b.dll\nVersion=1.2.3.4\nTime=1999-12-31 23:59:58\n",
                 {{"a.dll", "MZ a"}});
  ASSERT_EQ(spawnProcess(p.machine(), win::_P_WAIT, "C:\\Data\\tools.exe", {" "}), 0);
  lv::platform::Files files(p.machine());
  // Seconds since 1970-01-01 UTC of the two times.
  for (const auto& [path, seconds] : {std::pair{"C:\\Tools\\a.dll", 1345886762LL}, {"C:\\Tools\\b.dll", 946684798LL}}) {
    const auto found = files.find(path);
    ASSERT_EQ(found.size(), 1u) << path;
    EXPECT_EQ(found[0].lastWriteTime, seconds * 1000000000LL) << path;
  }
}
