/*
 * Installs packages described in INI text on a simulated machine, runs their uninstallers and
 * checks what the removal leaves behind. A setup package writes files, registry values, shortcuts
 * and an Uninstall key, and carries its uninstaller as a payload file built with packageBytes.
 * Each test reads the Uninstall key and starts the uninstaller with the program and arguments
 * taken from it. It answers or watches the uninstaller's windows through DesktopWindows, then
 * checks the registry, files, setup records and recorded command lines. DialogAnswerer plays the
 * user on its own thread while spawnProcess with _P_WAIT blocks the test thread.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "support/package_fixtures.h"
#include "platform/command_log.h"
#include "platform/desktop_windows.h"
#include "platform/registry.h"
#include "platform/setup_records.h"
#include "platform/win_types.h"
#include "platform/windows_installer.h"

namespace fs = std::filesystem;
namespace win = lv::win;
using lv::platform::DesktopWindows;
using lv::platform::Hive;
using lv::platform::Registry;
using lv::platform::spawnProcess;
using lv::platform::WindowHandle;
using lv::test::PackageWorld;

namespace {

constexpr const char* kPywin32Key = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\pywin32-py2.6";
constexpr const char* kTightVncKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\TightVNC";
// Must equal the ProductCode in kTightVncSetup; the detach test expects WindowsInstaller to call
// this code unknown once the product is removed.
constexpr const char* kTightVnc = "{1ACD399C-7F26-43A6-9F16-3AB28F63FDC7}";

// A Python package's setup: no product of its own, an Uninstall key whose
// UninstallString names the uninstaller it installs beside its files.
constexpr const char* kPywin32Setup = R"ini([Package]
Kind=setup
ProductName=pywin32-216
Version=216
InstallDir=C:\Python26

[File 1]
Source=win32api.pyd
Target=[INSTALLDIR]Lib\site-packages\win32\win32api.pyd

[File 2]
Source=Removepywin32.exe
Target=[INSTALLDIR]Removepywin32.exe

[Registry 1]
Key=SOFTWARE\Python\PythonCore\2.6\Modules\pywin32
Data=[INSTALLDIR]Lib\site-packages\win32

[Uninstall]
Key=pywin32-py2.6
DisplayName=Python 2.6 pywin32-216
UninstallString=""[INSTALLDIR]Removepywin32.exe" -u "[INSTALLDIR]pywin32-wininst.log""
)ini";

// confirmWaitMs goes into ConfirmWait; the no-answer case passes 0 so the run ends with nobody at
// the 'Please confirm' window, and the answered cases pass 10000 to leave time for the answer.
std::string pywin32Uninstaller(int confirmWaitMs) {
  return "[Package]\nKind=uninstaller\nProductName=pywin32-216\n"
         "[Uninstaller]\nRemoves=pywin32-py2.6\nConfirmWindow=Please confirm\nConfirmWait=" +
         std::to_string(confirmWaitMs) + "\nFinishedWindow=Uninstall Finished!\nFinishedWait=10000\n";
}

// TightVNC's: a product, its Uninstall key, and an uninstaller that hands
// its work to a copy of itself and shows "<DisplayName> Uninstall " meanwhile.
constexpr const char* kTightVncSetup = R"ini([Package]
Kind=setup
ProductCode={1ACD399C-7F26-43A6-9F16-3AB28F63FDC7}
ProductName=TightVNC
Version=2.5.2.0
InstallDir=[ProgramFilesFolder]TightVNC
SilentSwitch=/S

[File 1]
Source=tvnserver.exe
Target=[INSTALLDIR]tvnserver.exe

[File 2]
Source=uninstall.exe
Target=[INSTALLDIR]uninstall.exe

[Uninstall]
Key=TightVNC
DisplayName=TightVNC
DisplayVersion=2.5.2.0
UninstallString=""[INSTALLDIR]uninstall.exe""
InstallLocation=[INSTALLDIR]

[Shortcut 1]
Link=[DesktopFolder]TightVNC Viewer.lnk
Target=[INSTALLDIR]tvnviewer.exe
)ini";

// Detach=yes with ProgressHold=1000: the test expects the started process to return 0 at once
// while the quoted ProgressWindow title appears and later vanishes.
constexpr const char* kTightVncUninstaller = R"ini([Package]
Kind=uninstaller
[Uninstaller]
Removes=TightVNC
ProgressWindow="[DisplayName] Uninstall "
ProgressHold=1000
Detach=yes
)ini";

// Puts the pywin32 setup under C:\Data with the uninstaller package embedded as Removepywin32.exe,
// so installing places the uninstaller beside the files it removes.
struct Pywin32World : PackageWorld {
  explicit Pywin32World(int confirmWaitMs = 10000) {
    writePackage("C:\\Data\\pywin32-216.win32-py2.6.exe", kPywin32Setup,
                 {{"win32api.pyd", "MZ win32api"},
                  {"Removepywin32.exe", lv::test::packageBytes(w.dir, pywin32Uninstaller(confirmWaitMs))}});
  }
  // Looks only under HKLM, where the setup wrote its Uninstall key.
  bool keyExists() const { return Registry(machine()).keyExists(Hive::LocalMachine, kPywin32Key); }
  // Maps the Windows path onto the host file system before testing it.
  bool exists(const std::string& path) const { return fs::exists(w.machine->hostPath(path)); }
};

// runUninstallString's split: the program between the quotes before the
// first blank, the arguments after it.
std::pair<std::string, std::string> splitUninstallString(const std::string& text) {
  // Example: for '"a.exe" -u x' the blank is at 7, so the program is substr(1, 5) = 'a.exe' with
  // both quotes dropped and the arguments are '-u x'. It relies on the quoted program holding no
  // blank.
  const auto blank = text.find(' ');
  return {text.substr(1, blank - 2), text.substr(blank + 1)};
}

// What confirmUninstallerDialogs does: Yes to "Please confirm", then close
// "Uninstall Finished!"; `answer` is what it sends the first window.
class DialogAnswerer {
 public:
  // thread_ is declared after sawFinished, so the flag is built before the thread that sets it
  // starts; machine is held by reference and must outlive the answerer.
  DialogAnswerer(const lv::platform::Machine& machine, std::uint32_t answer)
      : thread_([this, &machine, answer] {
          DesktopWindows windows(machine);
          WindowHandle w = 0;
          // Gives up quietly if the window never appears; the test then fails on sawFinished or on
          // what was removed.
          if (!lv::test::waitFor([&] { return (w = windows.findWindow("Please confirm")) != 0; })) return;
          windows.sendCommand(w, answer);
          // Any answer other than Yes ends the thread here without looking for the finished
          // window.
          if (answer != static_cast<std::uint32_t>(win::IDYES)) return;
          if (!lv::test::waitFor([&] { return (w = windows.findWindow("Uninstall Finished!")) != 0; })) return;
          sawFinished = true;
          windows.sendClose(w);
        }) {}
  // Joining here keeps the thread from outliving the flag and the machine it uses.
  ~DialogAnswerer() { join(); }
  void join() {
    if (thread_.joinable()) thread_.join();
  }
  std::atomic<bool> sawFinished{false};

 private:
  std::thread thread_;
};

}  // namespace

TEST(Uninstaller, PythonPackageUninstallerIsAnsweredAndRemovesEverything) {
  Pywin32World p;
  // The setup declares no SilentSwitch and is started with a single blank as its command line; 0
  // means it succeeded.
  ASSERT_EQ(spawnProcess(p.machine(), win::_P_WAIT, "C:\\Data\\pywin32-216.win32-py2.6.exe", {" "}), 0);
  ASSERT_TRUE(p.exists("C:\\Python26\\Lib\\site-packages\\win32\\win32api.pyd"));
  auto uninstallString = Registry(p.machine()).queryValue(Hive::LocalMachine, kPywin32Key, "UninstallString");
  ASSERT_TRUE(uninstallString);
  EXPECT_EQ(uninstallString->text, "\"C:\\Python26\\Removepywin32.exe\" -u \"C:\\Python26\\pywin32-wininst.log\"");
  // Looked up in upper case: the record's name is expected to match regardless of letter case.
  ASSERT_TRUE(lv::platform::SetupRecords(p.machine()).find("PYWIN32-py2.6"));

  const auto [program, arguments] = splitUninstallString(uninstallString->text);
  // Built before the uninstaller starts, because spawnProcess with _P_WAIT blocks this thread
  // until the uninstaller ends, so the answerer must already be watching for its windows.
  DialogAnswerer answerer(p.machine(), win::IDYES);
  EXPECT_EQ(spawnProcess(p.machine(), win::_P_WAIT, program, {arguments}), 0);
  // Joined first so sawFinished holds the thread's final value.
  answerer.join();
  EXPECT_TRUE(answerer.sawFinished);

  EXPECT_FALSE(p.keyExists());
  EXPECT_FALSE(p.exists("C:\\Python26"));
  // The whole Python key is gone, not only the Modules\pywin32 key the setup wrote below it.
  EXPECT_FALSE(Registry(p.machine()).keyExists(Hive::LocalMachine, "SOFTWARE\\Python"));
  EXPECT_FALSE(lv::platform::SetupRecords(p.machine()).find("pywin32-py2.6"));
  EXPECT_TRUE(DesktopWindows(p.machine()).windows().empty());
  auto commands = lv::platform::recordedCommands(p.machine());
  // Two starts are recorded, the setup's and the uninstaller's; the program is stored by file name
  // alone and the arguments as the one string passed.
  ASSERT_EQ(commands.size(), 2u);
  EXPECT_EQ(commands[1].program, "Removepywin32.exe");
  EXPECT_EQ(commands[1].argv, std::vector<std::string>{"-u \"C:\\Python26\\pywin32-wininst.log\""});
}

TEST(Uninstaller, WithoutAYesNothingIsRemoved) {
  struct Case {
    const char* what;
    std::optional<std::uint32_t> answer;
  } cases[] = {{"no answer in time", std::nullopt}, {"No", win::IDNO}, {"Cancel", win::IDCANCEL}};
  for (const auto& c : cases) {
    // Without an answerer ConfirmWait is 0; the answered cases get 10000 ms.
    Pywin32World p(c.answer ? 10000 : 0);
    ASSERT_EQ(spawnProcess(p.machine(), win::_P_WAIT, "C:\\Data\\pywin32-216.win32-py2.6.exe", {" "}), 0);
    std::optional<DialogAnswerer> answerer;
    if (c.answer) answerer.emplace(p.machine(), *c.answer);
    // ERROR_INSTALL_USEREXIT is expected for every way of not saying Yes.
    EXPECT_EQ(spawnProcess(p.machine(), win::_P_WAIT, "C:\\Python26\\Removepywin32.exe", {"-u"}),
              static_cast<int>(win::ERROR_INSTALL_USEREXIT))
        << c.what;
    // Resetting joins the answerer's thread before the checks and before the next case builds a
    // new world.
    answerer.reset();
    EXPECT_TRUE(p.keyExists()) << c.what;
    EXPECT_TRUE(p.exists("C:\\Python26\\Removepywin32.exe")) << c.what;
    EXPECT_TRUE(lv::platform::SetupRecords(p.machine()).find("pywin32-py2.6")) << c.what;
    // Once the uninstaller has exited, its confirmation window is gone, whatever the answer was.
    EXPECT_EQ(DesktopWindows(p.machine()).findWindow("Please confirm"), 0) << c.what;
  }
}

TEST(Uninstaller, TightVncUninstallerWindowIsWaitedForUntilGone) {
  PackageWorld p;
  p.writePackage("C:\\Data\\tightvnc-2.5.2-setup-32bit.exe", kTightVncSetup,
                 {{"tvnserver.exe", "MZ tvnserver"}, {"uninstall.exe", lv::test::packageBytes(p.w.dir, kTightVncUninstaller)}});
  // The setup's SilentSwitch, preceded by a blank as a command line holds it.
  ASSERT_EQ(spawnProcess(p.machine(), win::_P_WAIT, "C:\\Data\\tightvnc-2.5.2-setup-32bit.exe", {" /S"}), 0);
  const std::string folder = "C:\\Program Files\\TightVNC";
  ASSERT_TRUE(fs::exists(p.w.machine->hostPath(folder + "\\tvnserver.exe")));
  ASSERT_TRUE(fs::exists(p.w.machine->hostPath("C:\\Users\\Public\\Desktop\\TightVNC Viewer.lnk")));

  // removeTightVnc's way: the title from the display name, the program
  // without its quotes; the started process ends at once.
  Registry registry(p.machine());
  const std::string title = registry.queryValue(Hive::LocalMachine, kTightVncKey, "DisplayName")->text + " Uninstall ";
  std::string program = registry.queryValue(Hive::LocalMachine, kTightVncKey, "UninstallString")->text;
  // Drops the first and last character, the quotes around the stored path.
  program = program.substr(1, program.size() - 2);
  // The program path doubles as its own argument list.
  EXPECT_EQ(spawnProcess(p.machine(), win::_P_WAIT, program, {program}), 0);
  DesktopWindows windows(p.machine());
  // The process has already returned, so the window first appearing and then closing is what marks
  // the end of the work; the removal checks below are only valid after that.
  EXPECT_TRUE(lv::test::waitFor([&] { return windows.findWindow(title) != 0; }));
  EXPECT_TRUE(lv::test::waitFor([&] { return windows.findWindow(title) == 0; }));

  std::string name;
  EXPECT_EQ(lv::platform::WindowsInstaller(p.machine()).getProductInfo(kTightVnc, "InstalledProductName", name),
            win::ERROR_UNKNOWN_PRODUCT);
  EXPECT_FALSE(registry.keyExists(Hive::LocalMachine, kTightVncKey));
  EXPECT_FALSE(fs::exists(p.w.machine->hostPath(folder)));
  EXPECT_FALSE(fs::exists(p.w.machine->hostPath("C:\\Users\\Public\\Desktop\\TightVNC Viewer.lnk")));
  EXPECT_FALSE(lv::platform::SetupRecords(p.machine()).find("TightVNC"));
  // The copy continues the same start: one record of it.
  auto commands = lv::platform::recordedCommands(p.machine());
  ASSERT_EQ(commands.size(), 2u);
  EXPECT_EQ(commands[1].program, "uninstall.exe");
}

TEST(Uninstaller, AKeyNobodyRecordedIsRemovedAndNoKeyIsAnUnknownProduct) {
  PackageWorld p;
  p.writePackage("C:\\Data\\unins000.exe",
                 "[Package]\nKind=uninstaller\n[Uninstaller]\nRemoves=Open Source Computer Vision Library_is1\n");
  const std::string key = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Open Source Computer Vision Library_is1";
  Registry registry(p.machine());
  // Writes the key under HKCU with no setup record behind it; 0u is the success code.
  ASSERT_EQ(registry.setValue(Hive::CurrentUser, key, "InstallLocation", lv::platform::RegistryValue::string("C:\\OpenCV1.1\\")), 0u);
  EXPECT_EQ(spawnProcess(p.machine(), win::_P_WAIT, "C:\\Data\\unins000.exe", {"/SILENT"}), 0);
  EXPECT_FALSE(registry.keyExists(Hive::CurrentUser, key));
  // A second run finds no key left and reports ERROR_UNKNOWN_PRODUCT.
  EXPECT_EQ(spawnProcess(p.machine(), win::_P_WAIT, "C:\\Data\\unins000.exe", {"/SILENT"}),
            static_cast<int>(win::ERROR_UNKNOWN_PRODUCT));
}
