#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

#include "components/wizard_pages.h"
#include "components/installation_probes.h"
#include "engine/download_and_install_component.h"
#include "platform/win_types.h"
#include "support/child_processes.h"
#include "support/package_fixtures.h"
#include "support/repository_fixtures.h"

namespace fs = std::filesystem;
using namespace lv;

namespace {

constexpr const char* kExe = "LumivantVisionSoftware_9_3_0_526_Installer_120825.exe";

// The pages whose rows are components (the others name list files and notes).
bool isComponentPage(std::string_view pageName) {
  for (const char* name : {"Prerequisites", "CoreComponents", "Extensions", "Modules", "Utilities", "CameraDrivers"}) {
    if (pageName == name) return true;
  }
  return false;
}

// Every component row of those pages once, in page order: prerequisites,
// then the runtime, before anything that lives in its folder.
std::vector<const ComponentRow*> componentRows() {
  std::vector<const ComponentRow*> rows;
  std::set<std::string> seen;
  for (const auto& page : wizardPages()) {
    if (!isComponentPage(page.pageName)) continue;
    for (const auto& row : page.rows) {
      if (seen.insert(row.componentName).second) rows.push_back(&row);
    }
  }
  return rows;
}

std::string statusEntry(const std::string& name, const std::string& state) {
  return "{\"name\": \"" + name + "\", \"state\": \"" + state + "\"}";
}

// Where the installer unpacks each archive component (R: the runtime's
// folder, P: Program Files).
std::string archiveTarget(const InstallationProbes& probes, const std::string& component) {
  std::string runtime, programFiles;
  probes.runtimeInstallFolder(runtime);
  probes.programFilesFolder(programFiles);
  const std::map<std::string, std::string> targets = {
      {component_name::kOpenCv231, runtime + "OpenCV23"},
      {component_name::kOpenCv242, runtime + "OpenCV242"},
      {component_name::kIpp, runtime + "IPP924"},
      {component_name::kVirovoDer, runtime + "Python"},
      {component_name::kCameraDriver, runtime},
      {component_name::kController, programFiles + "\\Norvanta AS\\PX Controller"},
  };
  return targets.at(component);
}

}  // namespace

// The repository served by lvrepo on a fresh machine: every component is
// fetched by the installer's own download dialog and installed as its row
// says (installers run by it, archives unpacked into their folders), and
// then reads "Installed", to the probes and to the status command.
TEST(VendorWorld, EveryComponentInstallsFromTheServedRepository) {
  test::ServedRepository served;
  test::PackageWorld p;
  p.w.context.servers = {served.service.mainUrl(), served.service.secondUrl()};
  InstallationProbes probes(p.machine());
  const auto rows = componentRows();
  EXPECT_EQ(rows.size(), 21u);
  for (const ComponentRow* row : rows) {
    SCOPED_TRACE(row->componentName);
    std::vector<RowSinks> sinks(1);
    const ComponentRecord record = buildComponentRecord(p.w.context, *row, sinks[0]);
    const bool archive = std::string_view(row->fileName).ends_with(".zip");
    DDownloadAndInstallComponent dialog(p.w.context, 1, 1, record, archive, false, true);
    ASSERT_EQ(dialog.DoModal(), win::IDOK);
    if (archive) {
      ASSERT_TRUE(test::unpack(p.machine(), p.w.machine->hostPath(dialog.targetPath()),
                               p.w.machine->hostPath(archiveTarget(probes, row->componentName))));
    }
    ASSERT_TRUE(probes.isComponentInstalled(record));
    probes.getComponentState(record);
    EXPECT_EQ(record.state(), "Installed");
  }
  EXPECT_TRUE(p.w.ui.asked().empty());

  const auto status = test::runTool(kExe, {"--machine", p.w.machineDir.string(), "status", "--json"}, p.w.dir.path());
  ASSERT_EQ(status.status, 0) << status.err;
  for (const ComponentRow* row : rows) {
    EXPECT_NE(status.out.find(statusEntry(row->componentName, "Installed")), std::string::npos) << row->componentName;
  }
}

// The whole flow through the installer's unattended front end: install
// every component (of the two OpenCV 2.X versions, which exclude each other,
// the later one), swap the OpenCV 2.X version, then uninstall every one that
// can be removed.
TEST(VendorWorld, TheCommandsInstallAndUninstallEveryComponent) {
  test::TempDir dir;
  test::ServedRepository served;
  const fs::path machine = dir.path() / "machine";
  const fs::path app = dir.path() / "app";
  fs::create_directories(app);
  fs::copy_file(LV_INSTALLER_EXE, app / kExe);
  test::EnvironmentOverride tools(platform::kToolsVariable, std::string(LV_BIN_DIR));
  std::vector<std::string> args{"--machine", machine.string(),           "--server", served.service.mainUrl(),
                                "--server2", served.service.secondUrl(), "install"};
  for (const ComponentRow* row : componentRows()) {
    if (row->componentName != std::string(component_name::kOpenCv231)) args.push_back(row->componentName);
  }
  // The copy in its own folder keeps its download cache there.
  const fs::path output = dir.path() / "install.out";
  test::ChildProcess install((app / kExe).string(), args, {}, output);
  EXPECT_EQ(install.waitExit(std::chrono::minutes(10)), 0) << test::readFile(output);

  const auto status = test::runTool(kExe, {"--machine", machine.string(), "status", "--json"}, dir.path());
  ASSERT_EQ(status.status, 0) << status.err;
  for (const ComponentRow* row : componentRows()) {
    const bool left = row->componentName == std::string(component_name::kOpenCv231);
    EXPECT_NE(status.out.find(statusEntry(row->componentName, left ? "Not Installed" : "Installed")),
              std::string::npos)
        << row->componentName;
  }

  // The other OpenCV 2.X version takes the place of the first one.
  args.resize(7);
  args.insert(args.end(), {"--answer", "opencv-exclusive=yes", component_name::kOpenCv231});
  const fs::path swapOutput = dir.path() / "swap.out";
  test::ChildProcess swap((app / kExe).string(), args, {}, swapOutput);
  EXPECT_EQ(swap.waitExit(std::chrono::minutes(2)), 0) << test::readFile(swapOutput);
  const auto swapped = test::runTool(kExe, {"--machine", machine.string(), "status", "--json"}, dir.path());
  EXPECT_NE(swapped.out.find(statusEntry(component_name::kOpenCv231, "Installed")), std::string::npos);
  EXPECT_NE(swapped.out.find(statusEntry(component_name::kOpenCv242, "Not Installed")), std::string::npos);

  // Uninstalled in the opposite order; .NET and Windows Installer cannot be removed.
  std::vector<std::string> removable;
  for (const ComponentRow* row : componentRows()) {
    const std::string name = row->componentName;
    if (name != component_name::kDotNet && name != component_name::kWindowsInstaller &&
        name != component_name::kOpenCv242)
      removable.push_back(name);
  }
  std::vector<std::string> uninstallArgs{"--machine", machine.string(), "uninstall"};
  uninstallArgs.insert(uninstallArgs.end(), removable.begin(), removable.end());
  const fs::path uninstallOutput = dir.path() / "uninstall.out";
  test::ChildProcess uninstall((app / kExe).string(), uninstallArgs, {}, uninstallOutput);
  EXPECT_EQ(uninstall.waitExit(std::chrono::minutes(10)), 0) << test::readFile(uninstallOutput);
  const auto after = test::runTool(kExe, {"--machine", machine.string(), "status", "--json"}, dir.path());
  for (const auto& name : removable) {
    EXPECT_NE(after.out.find(statusEntry(name, "Not Installed")), std::string::npos) << name;
  }
  EXPECT_NE(after.out.find(statusEntry(component_name::kDotNet, "Installed")), std::string::npos);
}
