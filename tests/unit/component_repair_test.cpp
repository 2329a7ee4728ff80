/*
 * Tests that repairing a component removes only the installed products and files belonging to a
 * broken one, and that a repair which fails keeps asking until the user says no. installMsi runs
 * each fixture package through msiexec on the simulated machine, so products get registered as a
 * real installation leaves them. The tests then check the outcome with InstallationProbes and file
 * checks rather than by looking inside the actions.
 */
#include <gtest/gtest.h>

#include "actions/machine_component_actions.h"
#include "components/batch_operations.h"
#include "platform/processes.h"
#include "support/component_fixtures.h"

using namespace lv;
using platform::Hive;
using platform::Registry;
using platform::RegistryValue;
using platform::WindowsInstaller;
using test::ComponentWorld;

namespace {

// Product codes of the extra packages installed beside Python 2.6.6; the tests compare them only
// as given.
constexpr const char* kPython265 = "{0A2C5854-557E-48C8-835A-3B9F074BDCAA}";
constexpr const char* kPython271 = "{1F6E9F1B-9F40-4B51-8A3A-9C2B21C6C3D1}";
constexpr const char* kPythonTools = "{2B6C1F4E-0C3B-4C55-9F5E-5E2F3A9C6D12}";

// Installs a Windows Installer package through msiexec, as its own installer would.
void installMsi(ComponentWorld& x, const std::string& code, const std::string& name, const std::string& folder) {
  const std::string package = "C:\\Data\\" + folder + ".msi";
  std::string manifest = test::pythonMsi(code, name);
  // The manifest from pythonMsi installs into C:\Python26, and 11 is the length of that text;
  // replacing it sends each package to its own folder. If the text were absent, find would return
  // npos and replace would throw.
  manifest.replace(manifest.find("C:\\Python26"), 11, "C:\\" + folder);
  x.writePackage(package, manifest, {{"python.exe", "MZ " + name}});
  // ASSERT_EQ in a void helper returns only from the helper, so a failed msiexec run does not stop
  // the calling test.
  ASSERT_EQ(platform::spawnProcess(x.machine(), win::_P_WAIT, test::kMsiexec,
                                   {test::kMsiexec, "/i", "\"" + package + "\"", "/passive"}),
            0);
}

}  // namespace

TEST(RepairComponent, PythonRemovesEveryPython26Product) {
  ComponentWorld x;
  // Two 2.6 releases, one 2.7 and one tool package for 2.6; only the first two count as Python 2.6
  // products once the repair is done.
  installMsi(x, product_code::kPython266, "Python 2.6.6", "Python26");
  installMsi(x, kPython265, "Python 2.6.5", "Python265");
  installMsi(x, kPython271, "Python 2.7.1", "Python27");
  installMsi(x, kPythonTools, "Tools for Python 2.6", "PythonTools");
  MachineComponentActions actions(x.w.context);
  ComponentRecord python = x.record("Python 2.6.6");
  // With more than one 2.6 release present, the state check reports false and names the clash as
  // its state.
  ASSERT_FALSE(actions.getComponentState(python));
  ASSERT_EQ(python.state(), "Multiple Versions");

  // The repair returns 1 and takes away both 2.6 releases, files included, while 2.7 and the tool
  // package stay.
  EXPECT_EQ(actions.repairComponent(python), 1);
  InstallationProbes probes(x.machine());
  EXPECT_EQ(probes.countPython26Products(), 0);
  EXPECT_TRUE(probes.isMsiProductInstalled(kPython271));
  EXPECT_TRUE(probes.isMsiProductInstalled(kPythonTools));
  EXPECT_FALSE(x.exists("C:\\Python265\\python.exe"));
  EXPECT_TRUE(x.exists("C:\\Python27\\python.exe"));
}

TEST(RepairComponent, ARepairThatFailsAsksAgain) {
  ComponentWorld x;
  // pywin32 of another release, whose uninstaller cannot be found.
  Registry(x.machine()).setValue(Hive::LocalMachine, test::kPywin32Key, "DisplayName",
                                 RegistryValue::string("Python 2.6 pywin32-214"));
  // The installed pywin32 is release 214 but the record asks for 216, so the refresh marks it as a
  // mismatch.
  WindowsInstaller(x.machine()).addProduct(
      {product_code::kPython266, "Python 2.6.6", "2.6.6150", win::MSIINSTALLCONTEXT_MACHINE, {}});
  MachineComponentActions actions(x.w.context);
  BatchOperations batch(x.w.context, actions);
  nvInstallManagerBase table;
  table.fill({x.record("pywin32-216.win32-py2.6")});
  batch.refreshStates(table);
  ASSERT_EQ(table.record(0).state(), "Version Mismatch");

  // Queued answers: yes to the first repair question, which fails, then no when the same question
  // comes back. installRange then gives -1, shows no progress and records no action.
  x.w.ui.answer(win::IDYES);
  x.w.ui.answer(win::IDNO);
  EXPECT_EQ(batch.installRange(table, 0, 0), -1);
  EXPECT_EQ(x.w.ui.texts(), std::vector<std::string>(2, kRepairQuestion));
  EXPECT_EQ(table.record(0).state(), "Version Mismatch");
  EXPECT_EQ(table.record(0).action(), "");  // nothing was installed
  EXPECT_TRUE(x.w.ui.progressRuns().empty());
}

TEST(RepairComponent, AHealthyComponentOrOneWithoutRepairStepsKeepsEverything) {
  ComponentWorld x;
  x.installRuntime();
  test::writeFile(x.host(std::string(test::kRuntimeFolder) + "MemCamClient.dll"), "driver");
  WindowsInstaller(x.machine()).addProduct(
      {product_code::kVc2005, "Microsoft Visual C++ 2005", "8.0", win::MSIINSTALLCONTEXT_MACHINE, {}});
  MachineComponentActions actions(x.w.context);
  const struct {
    const char* name;
    const char* state;  // as a refresh would have left it
  } cases[] = {
      {"Shared Memory Camera Driver", "Installed"},
      {"Lumivant 9.3.0.526 Runtime", "Installed"},
      {"Shared Memory Camera Driver", "Not Installed"},
      {"MS VC++ 2005 SP1 Redist", "Version Mismatch"},  // broken, but the repair removes nothing of it
  };
  // Every case here returns 1 and leaves the driver file, the runtime product and the VC++ 2005
  // product in place.
  for (const auto& c : cases) {
    ComponentRecord record = x.record(c.name);
    record.setState(c.state);
    EXPECT_EQ(actions.repairComponent(record), 1) << c.name;
  }
  InstallationProbes probes(x.machine());
  EXPECT_TRUE(x.exists(std::string(test::kRuntimeFolder) + "MemCamClient.dll"));
  EXPECT_TRUE(probes.isMsiProductInstalled(product_code::kRuntime));
  EXPECT_TRUE(probes.isMsiProductInstalled(product_code::kVc2005));

  // Broken, it goes.
  ComponentRecord driver = x.record("Shared Memory Camera Driver");
  // Only a mismatched driver is removed, and its DLL goes with it.
  driver.setState("Version Mismatch");
  EXPECT_EQ(actions.repairComponent(driver), 1);
  EXPECT_FALSE(x.exists(std::string(test::kRuntimeFolder) + "MemCamClient.dll"));
}
