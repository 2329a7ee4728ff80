/*
 * Installs the vendor's component packages on a simulated machine and checks that the installer's
 * probes read the result. VendorWorld writes a wizard row's published file into C:\Downloads,
 * starts it with msiexec for an .msi or with the row's arguments for a setup, and turns the row
 * into a state string through buildComponentRecord and InstallationProbes. The tests cover every
 * installable row, setups run without their switch, the files the runtime and the vision software
 * leave, the prerequisites, the file sets inside archive components, and uninstallers that ask
 * first or detach.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <thread>

#include "components/wizard_pages.h"
#include "components/installation_probes.h"
#include "components/main_application.h"
#include "platform/desktop_windows.h"
#include "platform/files.h"
#include "platform/machine_setup.h"
#include "platform/registry.h"
#include "platform/text.h"
#include "platform/version_resource.h"
#include "support/package_fixtures.h"
#include "support/repository_fixtures.h"
#include "vendor_world/component_payload.h"

namespace fs = std::filesystem;
using namespace lv;
using platform::Hive;
using platform::Registry;

namespace {

constexpr const char* kDownloads = "C:\\Downloads\\";
constexpr const char* kRuntimeKey = "SOFTWARE\\NORVANTA AS\\Lumivant 9.3.0.526 Runtime";

// The pages' rows by component name.
const ComponentRow& rowNamed(std::string_view name) {
  for (const auto& page : wizardPages()) {
    for (const auto& row : page.rows) {
      if (row.componentName == name) return row;
    }
  }
  throw std::runtime_error("no row " + std::string(name));
}

bool isArchive(const ComponentRow& row) { return std::string_view(row.fileName).ends_with(".zip"); }

// A machine with our msiexec and package runner, and the vendor's files
// written onto it one row at a time.
struct VendorWorld : test::PackageWorld {
  test::TempDir scratch;
  vendor::VendorContext vendorContext{test::repositoryOptions(scratch.path(), "http://127.0.0.1:9")};
  // The base PackageWorld is built before these members, so machine() is ready when probes and
  // registry are constructed.
  InstallationProbes probes{machine()};
  Registry registry{machine()};

  // The row's file, as the vendor publishes it, in the download folder.
  std::string fetch(const ComponentRow& row) {
    // kDownloads ends with a backslash, so the file name is appended directly.
    const std::string path = kDownloads + std::string(row.fileName);
    std::string error;
    const auto* payload = vendor::findComponentPayload(row.componentName);
    // A component with no payload and a failed write both throw with the component's name and the
    // writer's error text.
    if (!payload || !payload->write(vendorContext, row, w.machine->hostPath(path), error)) {
      throw std::runtime_error(row.componentName + std::string(": ") + error);
    }
    return path;
  }
  // Started as the download-and-install dialog starts it: an .msi through
  // msiexec with /passive, a setup with the row's arguments as its command line.
  int install(const ComponentRow& row, std::optional<std::string> arguments = std::nullopt) {
    const std::string path = fetch(row);
    if (row.isMsiPackage) {
      // argv repeats msiexec as its first element, then /i, the quoted package path and /passive.
      return platform::spawnProcess(machine(), win::_P_WAIT, test::kMsiexec,
                                    {test::kMsiexec, "/i", "\"" + path + "\"", "/passive"});
    }
    // The whole argument string is one command-line element; a given value replaces the row's
    // installArguments.
    return platform::spawnProcess(machine(), win::_P_WAIT, path, {arguments.value_or(row.installArguments)});
  }
  std::string state(const ComponentRow& row) {
    // buildComponentRecord takes a RowSinks, and a vector of one supplies it.
    std::vector<RowSinks> sinks(1);
    const ComponentRecord record = buildComponentRecord(w.context, row, sinks[0]);
    // An uninstalled component reports 'Not Installed' without a state query; otherwise
    // record.state() is read after getComponentState has run on the record.
    if (!probes.isComponentInstalled(record)) return "Not Installed";
    probes.getComponentState(record);
    return record.state();
  }
  fs::path host(const std::string& path) const { return w.machine->hostPath(path); }
  std::string value(const std::string& key, const char* name) const {
    auto v = registry.queryValue(Hive::LocalMachine, key, name);
    // A missing value reads as an empty string.
    return v ? v->text : "";
  }
};

// The Uninstall key's "UninstallString".
std::string uninstallString(const VendorWorld& v, const std::string& key) {
  // value() reads under HKLM, so this is the named key's UninstallString there.
  return v.value(format(kUninstallKeyFormat, key), "UninstallString");
}

}  // namespace

TEST(VendorPackages, EveryInstallerOfThePagesLeavesItsComponentInstalled) {
  VendorWorld v;
  std::set<std::string> seen;
  for (const auto& page : wizardPages()) {
    for (const auto& row : page.rows) {
      // Archives are unpacked by the installer itself; list files install nothing.
      if (!std::string_view(row.fileName).ends_with(".exe") && !row.isMsiPackage) continue;
      // A component listed on more than one page is installed only once.
      if (!seen.insert(row.componentName).second) continue;
      SCOPED_TRACE(row.componentName);
      EXPECT_EQ(v.install(row), 0);
      EXPECT_EQ(v.state(row), "Installed");
    }
  }
  // 15 distinct installable components across all pages.
  EXPECT_EQ(seen.size(), 15u);
}

TEST(VendorPackages, SetupsThatTakeASwitchWaitForSomeoneWithoutIt) {
  for (const char* name :
       {component_name::kVc2005, component_name::kPywin32, component_name::kOpenCv11, component_name::kSentinel}) {
    SCOPED_TRACE(name);
    VendorWorld v;
    const ComponentRow& row = rowNamed(name);
    // The row must carry a switch; otherwise the blank command line below would just be the usual
    // install.
    ASSERT_FALSE(trim(row.installArguments).empty());
    // A single blank replaces the switch; the setup then ends with ERROR_INSTALL_USEREXIT and
    // installs nothing.
    EXPECT_EQ(v.install(row, " "), static_cast<int>(win::ERROR_INSTALL_USEREXIT));
    EXPECT_EQ(v.state(row), "Not Installed");
  }
}

TEST(VendorPackages, TheRuntimeInstallsTheMainApplicationAndFiveArrayLibraryBuilds) {
  VendorWorld v;
  ASSERT_EQ(v.install(rowNamed(component_name::kRuntime)), 0);
  std::string folder;
  // The probe's folder must equal the InstallPath under the runtime key, trailing backslash
  // included.
  ASSERT_TRUE(v.probes.runtimeInstallFolder(folder));
  EXPECT_TRUE(folder.ends_with("\\")) << folder;
  EXPECT_EQ(v.value(kRuntimeKey, "InstallPath"), folder);

  // The main application is the real program, byte for byte.
  EXPECT_TRUE(test::readFile(v.host(folder + main_application::kExecutableName)) ==
              test::readFile(fs::path(LV_BIN_DIR) / "Lumivant.exe"));
  for (const char* file : {"LumivantCapture.exe", "LumivantAng.exe", "python26.dll", "Documentation\\python26.chm",
                           "Documentation\\ReadMe.txt", "Documentation\\Lumivant.chm",
                           "Documentation\\User manual Lumivant.pdf", "Documentation\\Firei.chm"}) {
    EXPECT_TRUE(fs::is_regular_file(v.host(folder + file))) << file;
  }

  platform::Files files(v.machine());
  // Size and last-write time of a path matching exactly one file; anything else gives {0, 0}.
  auto status = [&](const std::string& path) {
    const auto found = files.find(path);
    return found.size() == 1 ? std::pair{found[0].size, found[0].lastWriteTime}
                             : std::pair<std::uint64_t, std::int64_t>{};
  };
  std::set<std::uint64_t> sizes;
  std::set<std::int64_t> times;
  const char* builds[] = {"Intel-Blend", "Intel-Blend-IPP", "VC8", "VC8-IPP", "Korlib2"};
  for (const char* build : builds) {
    const std::string variant = folder + "3.0.17.115\\" + build + "\\";
    const auto [size, time] = status(variant + "KorLib.dll");
    sizes.insert(size);
    times.insert(time);
    for (const char* file : {"korlibct.py", "pyKorlib26.pyd", "LumivantKorTools.dll"}) {
      EXPECT_TRUE(fs::is_regular_file(v.host(variant + file))) << variant << file;
    }
    // KorLib2.dll exists only in the Korlib2 build.
    EXPECT_EQ(fs::exists(v.host(variant + "KorLib2.dll")), std::string(build) == "Korlib2") << build;
  }
  // Five distinct sizes and five distinct times show that each build's KorLib.dll is its own file.
  EXPECT_EQ(sizes.size(), 5u);
  EXPECT_EQ(times.size(), 5u);
  // The first build is the one in use: same size, same time.
  for (const char* file : {"KorLib.dll", "korlibct.py", "pyKorlib26.pyd", "LumivantKorTools.dll"}) {
    EXPECT_EQ(status(folder + file), status(folder + "3.0.17.115\\Intel-Blend\\" + file)) << file;
    // A non-zero size rules out both sides equalling {0, 0} because both files are missing.
    EXPECT_NE(status(folder + file).first, 0u) << file;
  }
  EXPECT_FALSE(fs::exists(v.host(folder + "KorLib2.dll")));
}

TEST(VendorPackages, TheVisionSoftwareInstallsItsSupportAndTestApplications) {
  VendorWorld v;
  ASSERT_EQ(v.install(rowNamed(component_name::kVisionSoftware)), 0);
  const std::string folder = v.value("SOFTWARE\\NORVANTA AS\\Lumivant Vision Software 9.3.0.526", "InstallPath");
  // The folder ends with a backslash so the file names below are appended directly.
  ASSERT_TRUE(folder.ends_with("\\")) << folder;
  for (const char* file : {"Support Applications\\lpbedit.exe", "Test Applications\\PL5TestApp.exe",
                           "Test Applications\\RS232NrvCmdProtocol3Test.exe"}) {
    EXPECT_TRUE(fs::is_regular_file(v.host(folder + file))) << file;
  }
}

TEST(VendorPackages, PrerequisitesLeaveWhatTheirProbesRead) {
  VendorWorld v;
  std::string before;
  // Msi.dll's version before the prerequisite, to show that the install changes it.
  ASSERT_EQ(platform::MsiGetFileVersionA(v.machine(), "C:\\Windows\\system32\\Msi.dll", before), 0u);
  ASSERT_EQ(v.install(rowNamed(component_name::kWindowsInstaller)), 0);
  std::string after;
  ASSERT_EQ(platform::MsiGetFileVersionA(v.machine(), "C:\\Windows\\system32\\Msi.dll", after), 0u);
  EXPECT_EQ(after, "3.1.4001.5512");
  EXPECT_NE(after, before);
  // msiexec stays the machine's own.
  EXPECT_EQ(platform::programKind(v.host(platform::kMsiexecPath)), platform::ProgramKind::Tool);

  ASSERT_EQ(v.install(rowNamed(component_name::kDotNet)), 0);
  EXPECT_EQ(v.registry.queryValue(Hive::LocalMachine, kDotNetKey, "Install"), platform::RegistryValue::dword(1));

  ASSERT_EQ(v.install(rowNamed(component_name::kPython)), 0);
  // Python's folder ends with a backslash, as the PythonPath keys are built from it.
  EXPECT_EQ(v.value("SOFTWARE\\Python\\PythonCore\\2.6\\InstallPath", ""), "C:\\Python26\\");
}

TEST(VendorPackages, ArchivesHoldExactlyTheFileSetsTheProbesTest) {
  struct Case {
    const char* component;
    std::vector<std::string> files;
  } cases[] = {
      {component_name::kIpp, InstallationProbes::ippFiles()},
      {component_name::kOpenCv231, InstallationProbes::openCv231Files()},
      {component_name::kOpenCv242, InstallationProbes::openCv242Files()},
      {component_name::kVirovoDer, InstallationProbes::virovoDerFiles()},
      {component_name::kCameraDriver, {vendor::kCameraDriverFile}},
      {component_name::kController, InstallationProbes::controllerFiles()},
  };
  VendorWorld v;
  for (auto& c : cases) {
    SCOPED_TRACE(c.component);
    const ComponentRow& row = rowNamed(c.component);
    ASSERT_TRUE(isArchive(row));
    // Each archive unpacks into its own scratch folder named after its file.
    const fs::path folder = v.scratch.path() / "unpacked" / row.fileName;
    ASSERT_TRUE(test::unpack(v.machine(), v.host(v.fetch(row)), folder));
    // The expected list is brought into the form the comparison needs: forward slashes, sorted.
    for (auto& f : c.files) std::replace(f.begin(), f.end(), '\\', '/');
    std::sort(c.files.begin(), c.files.end());
    EXPECT_EQ(test::filesBelow(folder), c.files);
  }
  // cases is not const, so these sizes come from the lists as the loop left them; replacing and
  // sorting leave each count unchanged.
  EXPECT_EQ(cases[0].files.size(), 87u);
  EXPECT_EQ(cases[1].files.size(), 27u);
  EXPECT_EQ(cases[2].files.size(), 35u);
  EXPECT_EQ(cases[5].files.size(), 10u);
}

TEST(VendorPackages, PythonPackageUninstallersAskFirstAndSayWhenTheyAreDone) {
  VendorWorld v;
  // Python is installed once, and each package below installs into it.
  ASSERT_EQ(v.install(rowNamed(component_name::kPython)), 0);
  platform::DesktopWindows windows(v.machine());
  for (const auto& [name, key] : {std::pair{component_name::kPywin32, uninstall_key::kPywin32},
                                  {component_name::kPyserial, uninstall_key::kPyserial},
                                  {component_name::kScipy, uninstall_key::kScipy},
                                  {component_name::kNumpy, uninstall_key::kNumpy},
                                  {component_name::kCtypesOpenCv, uninstall_key::kCtypesOpenCv}}) {
    SCOPED_TRACE(name);
    ASSERT_EQ(v.install(rowNamed(name)), 0);
    // runUninstallString's split: the quoted program, then everything after the first blank.
    const std::string command = uninstallString(v, key);
    const auto blank = command.find(' ');
    // Without a blank, find gives npos and the split below would be meaningless, so its presence
    // is asserted first.
    ASSERT_NE(blank, std::string::npos) << command;
    const std::string program = command.substr(1, blank - 2);
    int exitCode = -1;
    // Runs on its own thread because _P_WAIT blocks until the uninstaller exits, while this thread
    // answers its windows.
    std::thread uninstaller(
        [&] { exitCode = platform::spawnProcess(v.machine(), win::_P_WAIT, program, {command.substr(blank + 1)}); });
    platform::WindowHandle confirm = 0, finished = 0;
    EXPECT_TRUE(test::waitFor([&] { return (confirm = windows.findWindow("Please confirm")) != 0; }));
    EXPECT_TRUE(v.probes.uninstallKeyExists(key));  // nothing goes before the answer
    windows.sendCommand(confirm, win::IDYES);
    EXPECT_TRUE(test::waitFor([&] { return (finished = windows.findWindow("Uninstall Finished!")) != 0; }));
    windows.sendClose(finished);
    uninstaller.join();
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(v.state(rowNamed(name)), "Not Installed");
    // The uninstaller program is removed along with the package.
    EXPECT_FALSE(fs::exists(v.host(program)));
  }
}

TEST(VendorPackages, TheTightVncUninstallerShowsItsWindowWhileItWorks) {
  VendorWorld v;
  const ComponentRow& row = rowNamed(component_name::kTightVnc);
  ASSERT_EQ(v.install(row), 0);
  ASSERT_EQ(v.state(row), "Installed");
  // What removeTightVnc looks for: "<DisplayName> Uninstall ".
  const std::string title =
      v.value(format(kUninstallKeyFormat, uninstall_key::kTightVnc), "DisplayName") + " Uninstall ";
  std::string program = uninstallString(v, uninstall_key::kTightVnc);
  // The stored string is the whole path in quotes with no arguments, so dropping the first and
  // last character leaves the program.
  ASSERT_TRUE(program.starts_with("\"") && program.ends_with("\"")) << program;
  program = program.substr(1, program.size() - 2);
  // It hands its work to a copy of itself and ends at once.
  ASSERT_EQ(platform::spawnProcess(v.machine(), win::_P_WAIT, program, {program}), 0);
  platform::DesktopWindows windows(v.machine());
  // The process has already returned, so the window appearing and then closing is what shows the
  // work began and ended; only then is the key checked.
  EXPECT_TRUE(test::waitFor([&] { return windows.findWindow(title) != 0; }));
  EXPECT_TRUE(test::waitFor([&] { return windows.findWindow(title) == 0; }));
  EXPECT_FALSE(v.probes.uninstallKeyExists(uninstall_key::kTightVnc));
}
