/*
 * Drives component removal through MachineComponentActions::uninstallComponent and
 * ComponentRemover against a ComponentWorld's machine. Most tests first install a component with
 * installComponent, then uninstall it and check that its registry keys, files, shortcuts and
 * Windows Installer product are gone while neighbouring files and folders stay. The recorded
 * commands, desktop windows and progress dialog runs show how each uninstaller was started and how
 * it ended. ComponentRemover is also called directly: removeComponent by component name, and
 * runUninstallString and runUninstaller by the name of an Uninstall registry key.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "actions/component_remover.h"
#include "actions/machine_component_actions.h"
#include "platform/command_log.h"
#include "platform/desktop_windows.h"
#include "platform/setup_records.h"
#include "support/component_fixtures.h"

namespace fs = std::filesystem;
using namespace lv;
using platform::Hive;
using platform::Registry;
using platform::RegistryValue;
using platform::WindowsInstaller;
using test::ComponentWorld;

namespace {

// Builds the pywin32 uninstaller's bytes inside the given scratch folder, to be served as
// Removepywin32.exe.
std::string pywin32Payload(const test::TempDir& scratch) {
  return test::packageBytes(scratch, test::kPywin32Uninstaller);
}

// Installs `name` through the record action, as a page's Install button would.
ComponentRecord installed(ComponentWorld& x, MachineComponentActions& actions, const std::string& name) {
  // EXPECT rather than ASSERT so a failed install is reported with its name and the record is
  // still returned for the removal.
  ComponentRecord record = x.record(name);
  EXPECT_EQ(actions.installComponent(record, 1, 1), 1) << name;
  return record;
}

}  // namespace

// Removing pywin32 runs its uninstaller from the Uninstall entry, with the windows it opens
// answered so none is left on the desktop.
TEST(UninstallComponent, PythonPackageUninstallerGetsItsArgumentsAndItsWindowsAnswered) {
  ComponentWorld x;
  x.servePackage("pywin32-216.win32-py2.6", test::kPywin32Setup,
                 {{"win32api.pyd", "MZ"}, {"Removepywin32.exe", pywin32Payload(x.w.dir)}});
  MachineComponentActions actions(x.w.context);
  ComponentRecord record = installed(x, actions, "pywin32-216.win32-py2.6");

  EXPECT_EQ(actions.uninstallComponent(record, 2, 3), 1);
  EXPECT_EQ(record.action(), "Ok");
  EXPECT_EQ(record.state(), "Not Installed");
  EXPECT_FALSE(Registry(x.machine()).keyExists(Hive::LocalMachine, test::kPywin32Key));
  EXPECT_FALSE(x.exists("C:\\Python26\\Lib\\site-packages\\win32\\win32api.pyd"));
  const auto commands = platform::recordedCommands(x.machine());
  // The first command is the install, the second the uninstaller.
  ASSERT_EQ(commands.size(), 2u);
  // The quoted program without its quotes; everything after the first blank
  // as its command line.
  EXPECT_EQ(commands[1].program, "Removepywin32.exe");
  // The argument text reaches the program as one element and is not split further at its inner
  // blanks.
  EXPECT_EQ(commands[1].argv, std::vector<std::string>{"-u \"C:\\Python26\\pywin32-wininst.log\""});
  EXPECT_TRUE(platform::DesktopWindows(x.machine()).windows().empty());

  const auto runs = x.w.ui.progressRuns();
  ASSERT_EQ(runs.size(), 2u);
  // Caption, banner and status text of the uninstall dialog, with index 2 and total 3 taken from
  // the call.
  EXPECT_EQ(runs[1].first.caption, "Lumivant Vision Software 9.3.0.526 Installer - Uninstall Components");
  EXPECT_EQ(runs[1].first.bannerTitle, "Uninstalling component 2 of 3");
  EXPECT_EQ(runs[1].first.bannerName, "pywin32-216.win32-py2.6");
  EXPECT_EQ(runs[1].first.install, "Uninstalling... Please wait...");
  // 1000 is the end position of a finished removal; the failing removal below stops at 0.
  EXPECT_EQ(runs[1].positions.back(), 1000);
  EXPECT_EQ(runs[1].result, win::IDOK);
}

// TightVNC's uninstaller exits at once, and uninstallComponent must wait until the window titled
// "TightVNC Uninstall " (with its trailing blank) is gone.
TEST(UninstallComponent, TightVncsWindowIsWaitedForUntilItsCopyIsDone) {
  ComponentWorld x;
  x.servePackage("TightVNC 2.5.2", test::kTightVncMsi,
                 {{"tvnserver.exe", "MZ"}, {"uninstall.exe", test::packageBytes(x.w.dir, test::kTightVncUninstaller)}});
  MachineComponentActions actions(x.w.context);
  ComponentRecord record = installed(x, actions, "TightVNC 2.5.2");
  ASSERT_TRUE(actions.getComponentState(record));

  // The started uninstaller ends at once and leaves the work to its copy:
  // only the wait for "TightVNC Uninstall " makes the removal visible here.
  EXPECT_EQ(actions.uninstallComponent(record, 1, 1), 1);
  EXPECT_EQ(record.state(), "Not Installed");
  EXPECT_EQ(platform::DesktopWindows(x.machine()).findWindow("TightVNC Uninstall "), 0);
  EXPECT_FALSE(Registry(x.machine()).keyExists(Hive::LocalMachine, test::kTightVncKey));
  EXPECT_FALSE(x.exists("C:\\Program Files\\TightVNC\\tvnserver.exe"));
  std::string name;
  // Windows Installer no longer knows the product code once the copy has finished.
  EXPECT_EQ(WindowsInstaller(x.machine()).getProductInfo(product_code::kTightVnc, "ProductName", name),
            win::ERROR_UNKNOWN_PRODUCT);
}

// Removing the controller deletes its links, its own Start Menu subfolder and its program folder,
// but not the vendor folders above them.
TEST(UninstallComponent, ControllerGoesButTheVendorsStartMenuFolderStays) {
  ComponentWorld x;
  auto files = InstallationProbes::controllerFiles();
  x.serveArchive("PX Controller 1.0.0.1(3587)", files);
  MachineComponentActions actions(x.w.context);
  ComponentRecord record = installed(x, actions, "PX Controller 1.0.0.1(3587)");
  const std::string menu = "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\Norvanta Software Solutions";
  const std::string desktopLink = "C:\\Users\\Public\\Desktop\\PX Controller 1.0.0.1(3587).lnk";
  ASSERT_TRUE(x.exists(desktopLink));
  ASSERT_TRUE(x.exists(menu + "\\PX Controller\\PX Controller 1.0.0.1(3587).lnk"));

  EXPECT_EQ(actions.uninstallComponent(record, 1, 1), 1);
  EXPECT_FALSE(x.exists(desktopLink));
  EXPECT_FALSE(x.exists(menu + "\\PX Controller"));
  EXPECT_TRUE(fs::is_directory(x.host(menu)));
  // The vendor's Start Menu folder stays even though removal left it empty.
  EXPECT_TRUE(fs::is_empty(x.host(menu)));
  EXPECT_FALSE(x.exists("C:\\Program Files\\Norvanta AS\\PX Controller"));
  EXPECT_TRUE(fs::is_directory(x.host("C:\\Program Files\\Norvanta AS")));
}

// removeComponent on archive components: OpenCV and IPP lose their whole folders, Virovo DER and
// the camera driver lose only their named files, and the kept files prove that nothing next to
// them goes.
TEST(RemoveComponent, WhatTheArchiveInstallsUnpacked) {
  const std::string r = test::kRuntimeFolder;
  const struct {
    const char* name;
    std::vector<std::string> files;  // below the runtime folder
    std::vector<std::string> gone;
    std::vector<std::string> kept;
  } cases[] = {
      {"OpenCV 2.3.1", {"OpenCV23\\opencv_core231.dll", "OpenCV23\\sub\\x.txt"}, {"OpenCV23"}, {"MemCamClient.dll"}},
      {"OpenCV 2.4.2", {"OpenCV242\\opencv_core242.dll"}, {"OpenCV242"}, {"OpenCV23\\keep.dll"}},
      {"Lumivant 9.3.0.524 IPP", {"IPP924\\1033\\ippmsg.dll"}, {"IPP924"}, {"OpenCV242\\keep.dll"}},
      {"Virovo DER 1.0.0.3 Files",
       {"Python\\bionicapi.py", "Python\\pybionic24.pyd", "Python\\pybionic26.pyd"},
       {"Python\\bionicapi.py", "Python\\pybionic24.pyd", "Python\\pybionic26.pyd"},
       {"Python\\other.py"}},
      {"Shared Memory Camera Driver", {"MemCamClient.dll"}, {"MemCamClient.dll"}, {"Python\\bionicapi.py"}},
      {"Shared Memory Camera Driver", {}, {"MemCamClient.dll"}, {}},  // already gone
  };
  for (const auto& c : cases) {
    ComponentWorld x;
    x.installRuntime();
    // Files are written straight to disk without an install, so removal works from the component
    // name and the runtime folder alone.
    for (const auto& f : c.files) test::writeFile(x.host(r + f), "x");
    for (const auto& f : c.kept) test::writeFile(x.host(r + f), "x");
    // The last case removes a file that is already gone and must still succeed.
    EXPECT_TRUE(ComponentRemover(x.w.machine).removeComponent(c.name)) << c.name;
    for (const auto& f : c.gone) EXPECT_FALSE(x.exists(r + f)) << c.name << " " << f;
    for (const auto& f : c.kept) EXPECT_TRUE(x.exists(r + f)) << c.name << " " << f;
  }

  // Without the runtime nothing can be found to remove.
  ComponentWorld x;
  // Without the runtime folder, removal reports failure even for components made of single files.
  for (const char* name : {"OpenCV 2.3.1", "Virovo DER 1.0.0.3 Files", "Shared Memory Camera Driver"}) {
    EXPECT_FALSE(ComponentRemover(x.w.machine).removeComponent(name)) << name;
  }
}

// Virovo DER files are deleted in turn, and removal stops with false at the first one that cannot
// be deleted; the lower-case name is still matched.
TEST(RemoveComponent, VirovoDerStopsAtAFileThatCannotBeDeleted) {
  ComponentWorld x;
  x.installRuntime();
  const std::string folder = std::string(test::kRuntimeFolder) + "Python\\";
  for (const auto& f : InstallationProbes::virovoDerFiles()) test::writeFile(x.host(folder + f), "x");
  // A read-only file is cleared first and goes; a folder of that name cannot.
  fs::permissions(x.host(folder + "bionicapi.py"), fs::perms::owner_read);
  fs::remove(x.host(folder + "pybionic25.pyd"));
  // A non-empty folder in place of pybionic25.pyd blocks removal: pybionic24 before it is gone and
  // pybionic26 after it stays.
  fs::create_directories(x.host(folder + "pybionic25.pyd\\inside"));
  EXPECT_FALSE(ComponentRemover(x.w.machine).removeComponent("virovo der 1.0.0.3 files"));
  EXPECT_FALSE(x.exists(folder + "bionicapi.py"));
  EXPECT_FALSE(x.exists(folder + "pybionic24.pyd"));
  EXPECT_TRUE(x.exists(folder + "pybionic26.pyd"));
}

// Products registered in Windows Installer are removed through it, and a second removal fails
// because the product is no longer known.
TEST(RemoveComponent, ProductsAreConfiguredAbsentAndSomeCannotBeRemoved) {
  ComponentWorld x;
  WindowsInstaller msi(x.machine());
  const struct {
    const char* name;
    const char* code;
  } products[] = {
      {"MS VC++ 2005 SP1 Redist", product_code::kVc2005},
      {"MS VC++ 2008 SP1 Redist", product_code::kVc2008},
      {"Lumivant Sentinel 2.0.0.5", product_code::kSentinel},
      {"Lumivant 9.3.0.526 Runtime", product_code::kRuntime},
      {"Lumivant Prismet 9.3.0.526 SDK", product_code::kPrismetSdk},
      {"Lumivant Vision Software 9.3.0.526", product_code::kVisionSoftware},
  };
  for (const auto& p : products) {
    // 0 is the success result of addProduct; the product is registered for the whole machine.
    ASSERT_EQ(msi.addProduct({p.code, p.name, "1.0", win::MSIINSTALLCONTEXT_MACHINE, {}}), 0u);
    EXPECT_TRUE(ComponentRemover(x.w.machine).removeComponent(p.name)) << p.name;
    EXPECT_FALSE(InstallationProbes(x.machine()).isMsiProductInstalled(p.code)) << p.name;
    // Gone already: Windows Installer no longer knows it.
    EXPECT_FALSE(ComponentRemover(x.w.machine).removeComponent(p.name)) << p.name;
  }
  // These components have no way to be removed, so removeComponent reports false.
  for (const char* name : {"Microsoft .Net 2.0.50727.42 Redist", "Windows Installer 3.1", "Readme Notes"}) {
    EXPECT_FALSE(ComponentRemover(x.w.machine).removeComponent(name)) << name;
  }
}

// Python is removed by msiexec /x with its product code and /passive, after the install's own
// command.
TEST(RemoveComponent, PythonGoesThroughMsiexec) {
  ComponentWorld x;
  x.servePackage("Python 2.6.6", test::pythonMsi(), {{"python.exe", "MZ python"}});
  MachineComponentActions actions(x.w.context);
  ComponentRecord record = installed(x, actions, "Python 2.6.6");
  EXPECT_EQ(actions.uninstallComponent(record, 1, 1), 1);
  EXPECT_FALSE(x.exists("C:\\Python26\\python.exe"));
  const auto commands = platform::recordedCommands(x.machine());
  ASSERT_EQ(commands.size(), 2u);
  EXPECT_EQ(commands[1].commandLine,
            std::string("C:/Windows/system32\\msiexec.exe /x ") + product_code::kPython266 + " /passive");
}

// .NET marked installed in the registry cannot be removed: the record gets "Uninstall Error",
// keeps its state, and one Abort message box with the installer's caption is shown.
TEST(UninstallComponent, WhatCannotBeRemovedEndsInUninstallError) {
  ComponentWorld x;
  Registry(x.machine()).setValue(Hive::LocalMachine, kDotNetKey, "Install", RegistryValue::dword(1));
  MachineComponentActions actions(x.w.context);
  ComponentRecord record = x.record("Microsoft .Net 2.0.50727.42 Redist");
  record.setState("Installed");
  EXPECT_EQ(actions.uninstallComponent(record, 1, 1), -1);
  EXPECT_EQ(record.action(), "Uninstall Error");
  EXPECT_EQ(record.state(), "Installed");
  const auto asked = x.w.ui.asked();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].text, "Unable to uninstall the product. Please click on the 'Abort' button to cancel the operation.");
  EXPECT_EQ(asked[0].caption, "LumivantVisionSoftware_9_3_0_526_Installer_120825");
  const auto run = x.w.ui.progressRuns().at(0);
  // The dialog run ends as cancelled, with its progress left at 0.
  EXPECT_EQ(run.result, win::IDCANCEL);
  EXPECT_EQ(run.positions.back(), 0);

  // Nothing there: nothing to do, no dialog.
  x.w.ui.clear();
  ComponentRecord absent = x.record("MS VC++ 2005 SP1 Redist");
  EXPECT_EQ(actions.uninstallComponent(absent, 1, 1), 1);
  EXPECT_EQ(absent.action(), "Ok");
  EXPECT_EQ(x.w.ui.progressRuns().size(), 1u);
}

// runUninstallString reads UninstallString from the named Uninstall key in HKLM, or HKCU when HKLM
// has none, and splits program from arguments at the first blank.
TEST(RunUninstallString, ProgramAndArgumentsSplitAtTheFirstBlank) {
  const struct {
    const char* what;
    Hive hive;
    std::string uninstallString;
    // Each case's label tells how its string is cut; only a missing key makes the call return
    // false, so the last case returns true although nothing starts.
    std::string started;  // "[$0][$1]..." of the recorder, or "" when nothing ran
  } cases[] = {
      {"quoted program, blank, arguments", Hive::LocalMachine,
       "\"C:\\Tools\\RemoveMe\\rec\" -u \"C:\\Tools\\log file.txt\" /S",
       "[-u \"C:\\Tools\\log file.txt\" /S]"},
      {"read from HKCU when HKLM has none", Hive::CurrentUser, "\"C:\\Tools\\RemoveMe\\rec\" /x", "[/x]"},
      {"no blank: the program less its first character", Hive::LocalMachine, "XC:\\Tools\\RemoveMe\\rec",
       "[C:\\Tools\\RemoveMe\\rec]"},
      {"a blank inside the program path cuts it there", Hive::LocalMachine, "\"C:\\Tools\\Remove Me\\rec\"", ""},
  };
  for (const auto& c : cases) {
    ComponentWorld x;
    const fs::path out = x.w.dir.path() / "started.txt";
    // A recorder at both paths, so a program cut at the wrong blank that still ran would leave a
    // record.
    test::writeArgumentRecorder(x.host("C:\\Tools\\RemoveMe\\rec"), out);
    test::writeArgumentRecorder(x.host("C:\\Tools\\Remove Me\\rec"), out);
    Registry(x.machine()).setValue(c.hive, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Test",
                                   "UninstallString", RegistryValue::string(c.uninstallString));
    EXPECT_TRUE(ComponentRemover(x.w.machine).runUninstallString("Test")) << c.what;
    auto started = test::readRecordedStart(out);
    // readRecordedStart gives nothing when no program started, compared here as "".
    EXPECT_EQ(started ? started->arguments : "", c.started) << c.what;
  }
  ComponentWorld x;
  EXPECT_FALSE(ComponentRemover(x.w.machine).runUninstallString("Missing"));
  // With no Uninstall key named "Missing", both runUninstallString and runUninstaller report
  // false.
  EXPECT_FALSE(ComponentRemover(x.w.machine).runUninstaller("Missing", "Title"));
}
