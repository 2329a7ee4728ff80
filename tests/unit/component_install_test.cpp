/*
 * Drives component installs through MachineComponentActions::installComponent and
 * ComponentInstaller::appendToSystemPath against the machine kept by a ComponentWorld or
 * TestWorld. Each test builds a fresh world, serves a package or archive for a component name,
 * makes a ComponentRecord and calls installComponent(record, index, total), which returns 1 on
 * success and -1 on failure. The checks then read what the install left behind: the record's
 * action and state, the commands started on the machine, the progress dialog runs, the UI's
 * messages and notices, files under the machine's drives and the system Path value in the
 * registry. appendToSystemPath is also tested alone, with long values, values in other letter case
 * and several writers at once.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>
#include <vector>

#include "actions/component_installer.h"
#include "actions/machine_component_actions.h"
#include "components/component_states.h"
#include "platform/command_log.h"
#include "platform/shell.h"
#include "platform/shell_link.h"
#include "support/component_fixtures.h"
#include "support/disk_fixtures.h"

namespace fs = std::filesystem;
using namespace lv;
using platform::Hive;
using platform::Registry;
using platform::RegistryValue;
using test::ComponentWorld;

namespace {

// Exact text of the wait notice that archive installs with a Path entry show first among the UI's
// asked items.
constexpr const char* kWaitText = "Finishing the installation.\nPlease wait...";

// Flattens the UI's asked log into one string per item, message boxes by their text and other
// kinds by kind name, so a whole sequence is compared in one EXPECT_EQ; a wait notice opened and
// closed gives {"pleaseWait", "pleaseWaitClosed"}.
std::vector<std::string> kinds(const std::vector<ScriptedUserInterface::Asked>& asked) {
  std::vector<std::string> out;
  for (const auto& a : asked) out.push_back(a.kind == "messageBox" ? a.text : a.kind);
  return out;
}

// Counts matches ignoring letter case; the search resumes one character after each hit, so
// overlapping matches count too, for example "a;A" holds "a" twice.
size_t occurrences(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (auto at = toLower(text).find(toLower(part)); at != std::string::npos;
       at = toLower(text).find(toLower(part), at + 1)) {
    ++n;
  }
  return n;
}

// The controller's probe files plus a readme under gui, so the archive carries more than the probe
// checks for.
std::vector<std::string> controllerArchive() {
  auto files = InstallationProbes::controllerFiles();
  files.push_back("gui\\readme.txt");
  return files;
}

}  // namespace

// A component the machine already has is reported Ok without a progress dialog, and x.requests()
// shows nothing was downloaded.
TEST(InstallComponent, APresentComponentIsOkWithoutDialogOrDownload) {
  ComponentWorld x;
  MachineComponentActions actions(x.w.context);
  ComponentRecord record = x.record("Windows Installer 3.1");
  EXPECT_EQ(actions.installComponent(record, 1, 1), 1);
  EXPECT_EQ(record.action(), "Ok");
  EXPECT_TRUE(x.w.ui.progressRuns().empty());
  EXPECT_EQ(x.requests(), 0u);
}

// A setup package is started under its own name with its silent switch as the whole command line,
// while an MSI is handed to msiexec with the unpacked package path.
TEST(InstallComponent, SetupPackageWithItsSwitchAndMsiThroughMsiexec) {
  ComponentWorld x;
  x.servePackage("MS VC++ 2005 SP1 Redist", test::redistSetup(product_code::kVc2005), {{"msvcr.dll", "MZ"}});
  x.servePackage("Python 2.6.6", test::pythonMsi(), {{"python.exe", "MZ python"}});
  MachineComponentActions actions(x.w.context);
  // Both calls pass index 1 of total 2, so both banners read "1 of 2".
  for (const char* name : {"MS VC++ 2005 SP1 Redist", "Python 2.6.6"}) {
    ComponentRecord record = x.record(name);
    EXPECT_EQ(actions.installComponent(record, 1, 2), 1) << name;
    EXPECT_EQ(record.action(), "Ok") << name;
    EXPECT_EQ(record.state(), "Installed") << name;
    EXPECT_TRUE(actions.isComponentInstalled(record)) << name;
  }
  // Commands are recorded in the order they started on the machine, one per installer run here.
  const auto commands = platform::recordedCommands(x.machine());
  ASSERT_EQ(commands.size(), 2u);
  EXPECT_EQ(commands[0].program, "vc2005sp1 - redist_x86.exe");
  // The switch comes from the redist manifest and is passed with its surrounding blanks exactly as
  // expected here.
  EXPECT_EQ(commands[0].commandLine, " /q:a ");
  EXPECT_EQ(commands[1].program, "msiexec.exe");
  // The MSI lands under the application folder's install data, in an Extensions subfolder named
  // for the component.
  const std::string package = x.w.appDir.string() + "\\_LumivantInstallData\\Extensions\\Python2D\\python-2.6.6.msi";
  // The program path joins the machine's system folder, written with forward slashes, to
  // msiexec.exe with a backslash; the package path is quoted so blanks in it survive.
  EXPECT_EQ(commands[1].commandLine, "C:/Windows/system32\\msiexec.exe /i \"" + package + "\" /passive");
  const auto runs = x.w.ui.progressRuns();
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[1].first.bannerTitle, "Installing component 1 of 2");
  // A successful run asks nothing: no message box and no wait notice.
  EXPECT_TRUE(x.w.ui.asked().empty());
}

// The installer runs to completion in the dialog, but the component is detected again afterwards,
// and only that detection decides the result.
TEST(InstallComponent, AnInstallerThatLeavesTheComponentUndetectedFails) {
  const struct {
    const char* what;
    std::string manifest;
  } cases[] = {
      {"registers another product", test::redistSetup("{11111111-2222-3333-4444-555555555555}")},
      {"refuses to run without its own switch", test::redistSetup(product_code::kVc2008, "/S")},
  };
  for (const auto& c : cases) {
    ComponentWorld x;
    x.servePackage("MS VC++ 2008 SP1 Redist", c.manifest, {{"msvcr.dll", "MZ"}});
    MachineComponentActions actions(x.w.context);
    ComponentRecord record = x.record("MS VC++ 2008 SP1 Redist");
    // The state is set beforehand so the test can see that a failed install keeps it rather than
    // changing it.
    record.setState("Not Installed");
    EXPECT_EQ(actions.installComponent(record, 1, 1), -1) << c.what;
    EXPECT_EQ(record.action(), "Failed") << c.what;
    EXPECT_EQ(record.state(), "Not Installed") << c.what;
    // The installer did run: the dialog's own outcome counts for nothing.
    ASSERT_EQ(x.w.ui.progressRuns().size(), 1u) << c.what;
    EXPECT_EQ(x.w.ui.progressRuns()[0].last.install, "Installation completed") << c.what;
  }
}

// Each case names the archive's files, the folder they must land in, the Path entry expected
// (relative to the runtime folder) and whether the wait notice shows.
TEST(InstallFromArchive, EveryArchiveComponentUnpacksIntoItsFolder) {
  const std::string r = test::kRuntimeFolder;
  const struct {
    const char* name;
    std::vector<std::string> files;
    std::string folder;  // where the files land
    const char* pathEntry;  // added to the Path, or nullptr
    bool waitNotice;
  } cases[] = {
      {"OpenCV 2.3.1", InstallationProbes::openCv231Files(), r + "OpenCV23", "OpenCv23", true},
      {"OpenCV 2.4.2", InstallationProbes::openCv242Files(), r + "OpenCV242", "OpenCv242", true},
      {"Lumivant 9.3.0.524 IPP", InstallationProbes::ippFiles(), r + "IPP924", "IPP924", true},
      {"Virovo DER 1.0.0.3 Files", InstallationProbes::virovoDerFiles(), r + "Python", nullptr, false},
      {"Shared Memory Camera Driver", {"MemCamClient.dll"}, test::kRuntimeFolder, nullptr, false},
      {"PX Controller 1.0.0.1(3587)", controllerArchive(), "C:\\Program Files\\Norvanta AS\\PX Controller", nullptr,
       false},
  };
  for (const auto& c : cases) {
    ComponentWorld x;
    // Puts the runtime in place first, since archive components that unpack below the runtime
    // folder fail without it.
    x.installRuntime();
    x.serveArchive(c.name, c.files);
    // Taken before the install so the appended text can be checked exactly.
    const std::string pathBefore = x.systemPath();
    MachineComponentActions actions(x.w.context);
    ComponentRecord record = x.record(c.name);
    EXPECT_EQ(actions.installComponent(record, 1, 1), 1) << c.name;
    EXPECT_EQ(record.state(), "Installed") << c.name;
    // Files are checked below the case's folder, including ones the probe does not look at such as
    // the controller's readme.
    for (const auto& f : c.files) EXPECT_TRUE(x.exists(c.folder + "\\" + f)) << c.name << " " << f;
    // Archives are only downloaded by the dialog, never run.
    ASSERT_EQ(x.w.ui.progressRuns().size(), 1u) << c.name;
    EXPECT_EQ(x.w.ui.progressRuns()[0].first.bannerTitle, "Downloading component 1 of 1") << c.name;
    EXPECT_TRUE(platform::recordedCommands(x.machine()).empty()) << c.name;
    // Only the cases that add a Path entry expect the wait notice, opened and then closed.
    const std::vector<std::string> shown =
        c.waitNotice ? std::vector<std::string>{"pleaseWait", "pleaseWaitClosed"} : std::vector<std::string>{};
    EXPECT_EQ(kinds(x.w.ui.asked()), shown) << c.name;
    if (c.waitNotice) {
      EXPECT_EQ(x.w.ui.asked()[0].text, kWaitText);
    }
    if (c.pathEntry) {
      // The entry keeps the case's own spelling, so for OpenCV 2.3.1 a Path "P" becomes "P;" plus
      // the runtime folder plus "OpenCv23", and one environment-change broadcast follows.
      EXPECT_EQ(x.systemPath(), pathBefore + ";" + r + c.pathEntry) << c.name;
      EXPECT_EQ(platform::recordedBroadcasts(x.machine()), std::vector<std::string>{"WM_WININICHANGE Environment"});
    } else {
      EXPECT_EQ(x.systemPath(), pathBefore) << c.name;
    }
  }
}

// Removing the unpacked folder makes the probe see the component as absent, so each pass installs
// again while the record is named in a different letter case.
TEST(InstallFromArchive, PathEntryIsAddedOnceWhateverTheLetterCaseOrHowOften) {
  ComponentWorld x;
  x.installRuntime();
  x.serveArchive("OpenCV 2.3.1", InstallationProbes::openCv231Files());
  MachineComponentActions actions(x.w.context);
  const std::string folder = std::string(test::kRuntimeFolder) + "OpenCV23";
  for (const char* as : {"OpenCV 2.3.1", "opencv 2.3.1", "OPENCV 2.3.1"}) {
    fs::remove_all(x.host(folder));  // so that the install runs again
    ComponentRecord record = x.record("OpenCV 2.3.1", as);
    EXPECT_EQ(actions.installComponent(record, 1, 1), 1) << as;
    // Must stay 1 after each of the three passes: later passes find the folder already named and
    // append nothing.
    EXPECT_EQ(occurrences(x.systemPath(), folder), 1u) << as << ": " << x.systemPath();
  }
  EXPECT_EQ(x.requests(), 1u);  // the cached archive is unpacked again without a download
  // Only the first pass changed the Path, so only it broadcast the change.
  EXPECT_EQ(platform::recordedBroadcasts(x.machine()).size(), 1u);

  // A Path that already names the folder in other letter case stays as it is.
  ComponentWorld y;
  y.installRuntime();
  y.serveArchive("OpenCV 2.4.2", InstallationProbes::openCv242Files());
  // The Path names the folder in lower case while the component's entry is "OpenCV242"-style, so
  // only a match that ignores case finds it.
  const std::string named = "%SystemRoot%;" + toLower(std::string(test::kRuntimeFolder) + "OPENCV242");
  Registry(y.machine()).setValue(Hive::LocalMachine, test::kSystemPathKey, "Path", RegistryValue::string(named));
  MachineComponentActions yActions(y.w.context);
  ComponentRecord record = y.record("OpenCV 2.4.2");
  EXPECT_EQ(yActions.installComponent(record, 1, 1), 1);
  auto value = Registry(y.machine()).queryValue(Hive::LocalMachine, test::kSystemPathKey, "Path");
  // Compared as a plain string value, so neither the text nor the value's type may change when
  // nothing is appended.
  EXPECT_EQ(*value, RegistryValue::string(named));
  EXPECT_TRUE(platform::recordedBroadcasts(y.machine()).empty());
}

// appendToSystemPath on a Path over 3000 characters: the whole value must be read back and
// extended, and a folder already named far into it must be found.
TEST(AppendToSystemPath, ALongPathIsKeptWholeAndExtended) {
  test::TestWorld w;
  std::string longPath = "%SystemRoot%\\system32";
  std::string lateFolder;  // named beyond the old 2048-character buffer
  // Each step adds ";C:\Tools\FolderN"; lateFolder takes the first such folder once the value
  // passes 2100 characters, in upper case.
  for (int i = 0; longPath.size() < 3000; ++i) {
    longPath += ";C:\\Tools\\Folder" + std::to_string(i);
    if (lateFolder.empty() && longPath.size() > 2100) lateFolder = "C:\\TOOLS\\FOLDER" + std::to_string(i);
  }
  Registry(*w.machine).setValue(Hive::LocalMachine, test::kSystemPathKey, "Path", RegistryValue::string(longPath));
  ComponentInstaller installer(w.context);
  EXPECT_TRUE(installer.appendToSystemPath("C:\\Runtime\\IPP924"));
  // The stored value was a plain string, but after an append it is expected back as an expandable
  // string holding the old text plus the new folder.
  const auto extended = RegistryValue::expandString(longPath + ";C:\\Runtime\\IPP924");
  EXPECT_EQ(*Registry(*w.machine).queryValue(Hive::LocalMachine, test::kSystemPathKey, "Path"), extended);
  // lateFolder is already named in other letter case, so the call succeeds and leaves the value
  // exactly as it was.
  EXPECT_TRUE(installer.appendToSystemPath(lateFolder));
  EXPECT_EQ(*Registry(*w.machine).queryValue(Hive::LocalMachine, test::kSystemPathKey, "Path"), extended);

  // With no Path value at all there is nothing to extend, and the append reports failure.
  Registry(*w.machine).deleteValue(Hive::LocalMachine, test::kSystemPathKey, "Path");
  EXPECT_FALSE(installer.appendToSystemPath("C:\\Runtime\\IPP924"));
}

// Installs at once (each its own connection to the machine, as processes
// have) extend the Path without losing each other's folders.
TEST(AppendToSystemPath, WritersAtOnceLoseNothing) {
  test::TestWorld w;
  // 4 writers times 15 folders gives 60 entries that must all be present at the end.
  constexpr int kWriters = 4;
  constexpr int kFolders = 15;
  std::vector<std::thread> writers;
  std::atomic<int> failures{0};
  for (int t = 0; t < kWriters; ++t) {
    writers.emplace_back([&, t] {
      // The copied context gives each thread its own connection to the machine.
      AppContext context = w.context;
      ComponentInstaller installer(context);
      for (int i = 0; i < kFolders; ++i) {
        // Counted atomically because the writers increment it from several threads.
        if (!installer.appendToSystemPath("C:\\Writer" + std::to_string(t) + "\\Folder" + std::to_string(i))) ++failures;
      }
    });
  }
  for (auto& writer : writers) writer.join();
  EXPECT_EQ(failures, 0);
  const auto path = Registry(*w.machine).queryValue(Hive::LocalMachine, test::kSystemPathKey, "Path");
  ASSERT_TRUE(path);
  for (int t = 0; t < kWriters; ++t) {
    for (int i = 0; i < kFolders; ++i) {
      // Appending ";" to both the folder and the Path keeps "Folder1" from matching inside
      // "Folder10" and still lets the last entry match.
      const std::string folder = "C:\\Writer" + std::to_string(t) + "\\Folder" + std::to_string(i) + ";";
      EXPECT_NE((path->text + ";").find(folder), std::string::npos) << folder;
    }
  }
}

// Bytes that are no zip archive make each archive component fail with its own message as the last
// text shown.
TEST(InstallFromArchive, FailuresAndTheirMessages) {
  const struct {
    const char* name;
    const char* message;
  } cases[] = {
      {"OpenCV 2.3.1", "Error: Unable to extract the OpenCV 2.3.1 files. Please try again."},
      {"OpenCV 2.4.2", "Error: Unable to extract the OpenCV 2.4.2 files. Please try again."},
      {"Lumivant 9.3.0.524 IPP", "Error: Unable to extract the IPP module files. Please try again."},
      {"Virovo DER 1.0.0.3 Files", "Error: Unable to extract the Virovo DER module files. Please try again."},
      {"Shared Memory Camera Driver", "Error: Unable to extract the camera driver files. Please try again."},
      {"PX Controller 1.0.0.1(3587)", "Error: Unable to extract the PX Controller files. Please try again."},
  };
  for (const auto& c : cases) {
    ComponentWorld x;
    x.installRuntime();
    // serveComponent serves these raw bytes in place of a built archive.
    x.serveComponent(c.name, "this is no zip archive");
    MachineComponentActions actions(x.w.context);
    ComponentRecord record = x.record(c.name);
    EXPECT_EQ(actions.installComponent(record, 1, 1), -1) << c.name;
    EXPECT_EQ(record.action(), "Failed") << c.name;
    const auto texts = x.w.ui.texts();
    ASSERT_FALSE(texts.empty()) << c.name;
    EXPECT_EQ(texts.back(), c.message);
    // Whatever wait notice a failing install opened must be closed again.
    EXPECT_EQ(x.w.ui.openWaitNotices(), 0) << c.name;
  }

  // A runtime folder read from the registry that lies outside the machine
  // (a host path, or none at all, which would leave a relative one) is no
  // place to unpack into: nothing is written outside the machine.
  test::TempDir outside;
  // Two runtime install paths are tried: a folder on the host outside the machine, and an empty
  // one that would leave a relative path.
  for (const std::string& installPath : {outside.path().string() + "/", std::string()}) {
    ComponentWorld x;
    x.installRuntime();
    // The runtime's InstallPath value in this key is where the runtime folder is read from.
    platform::Registry(x.machine()).setValue(platform::Hive::LocalMachine,
                                             "SOFTWARE\\NORVANTA AS\\Lumivant 9.3.0.526 Runtime", "InstallPath",
                                             platform::RegistryValue::string(installPath));
    x.serveArchive("Lumivant 9.3.0.524 IPP", InstallationProbes::ippFiles());
    MachineComponentActions actions(x.w.context);
    ComponentRecord ipp = x.record("Lumivant 9.3.0.524 IPP");
    EXPECT_EQ(actions.installComponent(ipp, 1, 1), -1) << installPath;
    EXPECT_EQ(x.w.ui.texts().back(), "Error: Unable to extract the IPP module files. Please try again.");
    // Nothing may appear below the host folder, and the second check covers the relative case
    // against the current directory.
    EXPECT_FALSE(fs::exists(fs::path(installPath) / "IPP924")) << installPath;
    EXPECT_FALSE(fs::exists("IPP924"));
  }

  // Without the runtime there is nowhere to unpack: no message of its own.
  ComponentWorld x;
  x.serveArchive("Lumivant 9.3.0.524 IPP", InstallationProbes::ippFiles());
  MachineComponentActions actions(x.w.context);
  ComponentRecord ipp = x.record("Lumivant 9.3.0.524 IPP");
  EXPECT_EQ(actions.installComponent(ipp, 1, 1), -1);
  EXPECT_EQ(ipp.action(), "Failed");
  // Unlike the cases above, no message at all is shown for this failure.
  EXPECT_TRUE(x.w.ui.asked().empty());
}

// An archive that fails after its files would satisfy the probe: nothing
// new stays on the machine (not even the folders the install made), the
// component is not installed, and the reason comes before the component's
// own message.
TEST(InstallFromArchive, AFailedArchiveLeavesNothingAndIsNotInstalled) {
  const struct {
    const char* name;
    std::vector<std::string> files;
    const char* message;
  } cases[] = {
      {"OpenCV 2.3.1", InstallationProbes::openCv231Files(),
       "Error: Unable to extract the OpenCV 2.3.1 files. Please try again."},
      {"Lumivant 9.3.0.524 IPP", InstallationProbes::ippFiles(),
       "Error: Unable to extract the IPP module files. Please try again."},
      {"Virovo DER 1.0.0.3 Files", InstallationProbes::virovoDerFiles(),
       "Error: Unable to extract the Virovo DER module files. Please try again."},
      {"Shared Memory Camera Driver", {"MemCamClient.dll"},
       "Error: Unable to extract the camera driver files. Please try again."},
      {"PX Controller 1.0.0.1(3587)", controllerArchive(),
       "Error: Unable to extract the PX Controller files. Please try again."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ComponentWorld x;
    x.installRuntime();
    // An extra entry climbing out with "..\" makes the unpack fail after the probe's own files are
    // already written.
    auto names = c.files;
    names.push_back("..\\escaped.dll");
    x.serveArchive(c.name, names);
    // A snapshot of the whole C: drive, so new files and newly made folders both show up as a
    // difference.
    const auto before = test::treeSnapshot(x.host("C:\\"));
    MachineComponentActions actions(x.w.context);
    ComponentRecord record = x.record(c.name);
    EXPECT_EQ(actions.installComponent(record, 1, 1), -1);
    EXPECT_EQ(record.action(), "Failed");
    EXPECT_FALSE(actions.isComponentInstalled(record));
    EXPECT_EQ(test::treeSnapshot(x.host("C:\\")), before);
    const auto texts = x.w.ui.texts();
    ASSERT_GE(texts.size(), 2u);
    // The second-to-last text must name the offending entry, and the component's own message comes
    // last.
    EXPECT_NE(texts[texts.size() - 2].find("its entry '..\\escaped.dll' would be written outside"), std::string::npos)
        << texts[texts.size() - 2];
    EXPECT_EQ(texts.back(), c.message);
    EXPECT_EQ(x.w.ui.openWaitNotices(), 0);
  }
}

// The controller install must overwrite an existing read-only version.txt with the component's
// name and create two shortcuts to its GUI.
TEST(InstallFromArchive, ControllerVersionFileAndShortcuts) {
  ComponentWorld x;
  x.serveArchive("PX Controller 1.0.0.1(3587)", controllerArchive());
  const std::string controller = "C:\\Program Files\\Norvanta AS\\PX Controller";
  // Old content in CRLF lines that must not survive in any part.
  test::writeFile(x.host(controller + "\\version.txt"), "PX Controller 0.9\r\nold");
  // Only read permissions, so writing the new version needs the file's read-only state handled
  // first.
  fs::permissions(x.host(controller + "\\version.txt"), fs::perms::owner_read | fs::perms::group_read);
  MachineComponentActions actions(x.w.context);
  ComponentRecord record = x.record("PX Controller 1.0.0.1(3587)");
  ASSERT_EQ(actions.installComponent(record, 1, 1), 1);
  // The file holds exactly the component name, with no line ending.
  EXPECT_EQ(test::readFile(x.host(controller + "\\version.txt")), "PX Controller 1.0.0.1(3587)");
  EXPECT_TRUE(actions.getComponentState(record));

  // The public desktop and the vendor's Start Menu folder each get a link.
  for (const std::string& folder :
       {std::string("C:\\Users\\Public\\Desktop"),
        std::string("C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\Norvanta Software Solutions\\"
                    "PX Controller")}) {
    auto link = platform::loadShellLink(x.machine(), folder + "\\PX Controller 1.0.0.1(3587).lnk");
    ASSERT_TRUE(link) << folder;
    EXPECT_EQ(link->path, controller + "\\gui\\PXController.gui.exe");
    EXPECT_EQ(link->workingDirectory, controller + "\\gui");
    EXPECT_EQ(link->arguments, "");
  }
}

// Installing Python and then pywin32 runs pywin32's custom actions, which write PythonPath keys
// built from Python's install folder C:\Python26.
TEST(CustomActions, Pywin32GetsPythonsPathKeys) {
  ComponentWorld x;
  x.servePackage("Python 2.6.6", test::pythonMsi(), {{"python.exe", "MZ python"}});
  x.servePackage("pywin32-216.win32-py2.6", test::kPywin32Setup,
                 {{"win32api.pyd", "MZ"}, {"Removepywin32.exe", test::packageBytes(x.w.dir, test::kPywin32Uninstaller)}});
  MachineComponentActions actions(x.w.context);
  for (const char* name : {"Python 2.6.6", "pywin32-216.win32-py2.6"}) {
    ComponentRecord record = x.record(name);
    // Python must go first, since the pywin32 custom actions read its install path.
    ASSERT_EQ(actions.installComponent(record, 1, 2), 1) << name;
  }
  EXPECT_TRUE(x.w.ui.asked().empty());
  Registry registry(x.machine());
  const std::string core = "SOFTWARE\\Python\\PythonCore\\2.6\\PythonPath";
  for (const auto& [key, value] : std::vector<std::pair<std::string, std::string>>{
           {core, "C:\\Python26\\Lib;C:\\Python26\\DLLs;C:\\Python26\\Lib\\lib-tk"},
           {core + "\\Pythonwin", "C:\\Python26\\lib\\site-packages\\Pythonwin"},
           {core + "\\win32", "C:\\Python26\\lib\\site-packages\\win32;C:\\Python26\\lib\\site-packages\\win32\\lib"},
           {core + "\\win32com", "C:\\Python26\\lib\\site-packages"},
       }) {
    // An empty value name reads the key's default value, where each path list is stored.
    EXPECT_EQ(registry.queryValue(Hive::LocalMachine, key, ""), RegistryValue::string(value)) << key;
  }
}

// A Python InstallPath key with no value lets pywin32 install but skips its custom actions.
TEST(CustomActions, Pywin32WithoutPythonsPathWarnsTwiceAndStillCounts) {
  ComponentWorld x;
  // Python's key is there, but holds no path.
  Registry(x.machine()).createKey(Hive::LocalMachine, "Software\\Python\\PythonCore\\2.6\\InstallPath");
  x.servePackage("pywin32-216.win32-py2.6", test::kPywin32Setup,
                 {{"win32api.pyd", "MZ"}, {"Removepywin32.exe", test::packageBytes(x.w.dir, test::kPywin32Uninstaller)}});
  MachineComponentActions actions(x.w.context);
  ComponentRecord record = x.record("pywin32-216.win32-py2.6");
  EXPECT_EQ(actions.installComponent(record, 1, 1), 1);
  EXPECT_EQ(record.state(), "Installed");
  EXPECT_EQ(record.action(), "Ok");
  // Both warnings, in this order and with this exact wording, and no other text.
  EXPECT_EQ(x.w.ui.texts(), (std::vector<std::string>{
                                "Warning: Unable to retrieve the Python 2.6.5 installation path.\nContinuing with the "
                                "remaining installations.",
                                "Warning: Unable to excute custom actions. Continuing with the further installations."}));
  // The custom actions wrote nothing, not even the PythonPath key.
  EXPECT_FALSE(Registry(x.machine()).keyExists(Hive::LocalMachine, "SOFTWARE\\Python\\PythonCore\\2.6\\PythonPath"));
}

// The manifest's [Uninstall] section gives the install location, ending in a backslash, from which
// the custom action builds the Path entry.
TEST(CustomActions, OpenCv11AddsItsBinFolderToThePath) {
  ComponentWorld x;
  x.servePackage("OpenCV_1.1pre1a",
                 "[Package]\nKind=setup\nProductName=OpenCV 1.1\nVersion=1.1\nSilentSwitch=/silent\n"
                 "[Uninstall]\nRoot=HKCU\nKey=Open Source Computer Vision Library_is1\nDisplayName=OpenCV 1.1pre1a\n"
                 "InstallLocation=C:\\Program Files\\OpenCV\\\n");
  MachineComponentActions actions(x.w.context);
  const std::string before = x.systemPath();
  ComponentRecord record = x.record("OpenCV_1.1pre1a");
  EXPECT_EQ(actions.installComponent(record, 1, 1), 1);
  // "C:\Program Files\OpenCV\" plus "bin" gives the single entry appended after the old Path.
  EXPECT_EQ(x.systemPath(), before + ";C:\\Program Files\\OpenCV\\bin");
}
