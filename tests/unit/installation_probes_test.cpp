/*
 * Checks the state text that the installation probes give each component name on a simulated
 * machine. MachineState wraps a TestWorld with a registry view and an installer-product view of
 * the same machine, and each of its helpers adds one piece of state: a product entry, an uninstall
 * key, a set of files, a stamped Msi.dll or a controller folder. stateOf asks isComponentInstalled
 * first and calls getComponentState only when that passes, then checks that the boolean result
 * agrees with the state text. Every table case builds a fresh TestWorld, so no state carries from
 * one case to the next.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "components/component_states.h"
#include "components/installation_probes.h"
#include "platform/registry.h"
#include "platform/text.h"
#include "platform/version_resource.h"
#include "platform/windows_installer.h"
#include "support/test_support.h"

namespace fs = std::filesystem;
using namespace lv;
using platform::Hive;

namespace {

// The folder that runtime() stores as InstallPath. File-set cases append subfolder names such as
// "OpenCV23" straight onto it, so it has to keep its trailing backslash.
constexpr const char* kRuntimeFolder = "C:\\Program Files\\Norvanta AS\\Lumivant 9.3.0.526 Runtime\\";

// Builders of machine state, each one thing a real installer would leave.
struct MachineState {
  // Held by reference, so the TestWorld must outlive the MachineState; in the table loop it is
  // declared first for that reason.
  test::TestWorld& w;
  // Members are initialised in declaration order, so w has to stay above registry and msi, which
  // both dereference it.
  platform::Registry registry{*w.machine};
  platform::WindowsInstaller msi{*w.machine};

  // The ASSERT in this void helper ends only the helper when it fails, not the whole test. The
  // context defaults to 4, and the user-context case passes 2.
  void product(const char* code, const char* name, int context = 4, const char* version = "1.0.0") {
    ASSERT_EQ(msi.addProduct({code, name, version, context, ""}), 0u);
  }
  // Each value is written only when its pointer is non-null, so passing nullptr leaves a bare key.
  // The pyserial case and the TightVNC case with no version both rely on this.
  void uninstallKey(const char* key, const char* displayName = nullptr, Hive hive = Hive::LocalMachine,
                    const char* displayVersion = nullptr) {
    const std::string path = format(kUninstallKeyFormat, key);
    ASSERT_EQ(registry.createKey(hive, path), 0u);
    if (displayName) registry.setValue(hive, path, "DisplayName", platform::RegistryValue::string(displayName));
    if (displayVersion) registry.setValue(hive, path, "DisplayVersion", platform::RegistryValue::string(displayVersion));
  }
  // The name argument lets a case register the runtime's product code under another name. With
  // that name the table expects the runtime to read as Version Mismatch and IPP as Not Installed,
  // even though the files are present.
  void runtime(const char* name = "Lumivant 9.3.0.526 Runtime") {
    product(product_code::kRuntime, name);
    registry.setValue(Hive::LocalMachine, "SOFTWARE\\NORVANTA AS\\Lumivant 9.3.0.526 Runtime", "InstallPath",
                      platform::RegistryValue::string(kRuntimeFolder));
  }
  // The default skip of SIZE_MAX matches no index, so every file is written. A skip of 40 over the
  // 87 IPP names writes 86 files.
  void files(const std::string& folder, const std::vector<std::string>& names, size_t skip = SIZE_MAX) {
    for (size_t i = 0; i < names.size(); ++i) {
      if (i != skip) test::writeFile(w.machine->hostPath(folder + "\\" + names[i]), "x");
    }
  }
  // Registers the one product code that the Python cases count as the expected 2.6 build.
  void python() {
    product(product_code::kPython266, "Python 2.6.6");
  }
  // The OpenCV cases need this. The "without pyserial" case repeats these steps by hand and leaves
  // out the pyserial key.
  void pythonLibraries() {
    python();
    uninstallKey(uninstall_key::kPywin32, "Python 2.6 pywin32-216");
    uninstallKey(uninstall_key::kNumpy, "Python 2.6 numpy-1.6.1");
    uninstallKey(uninstall_key::kPyserial, "pyserial");
  }
  // Overwrites the version resource of the machine's Msi.dll. The fresh-machine case never calls
  // this and still expects Installed, so the TestWorld's own Msi.dll passes the version check.
  void msiDll(const char* version) {
    auto v = platform::parseFileVersion(version);
    ASSERT_TRUE(v);
    ASSERT_TRUE(platform::writeFileVersion(w.machine->hostPath("C:\\Windows\\system32\\Msi.dll"), *v));
  }
  // version.txt is written only for non-null text. With no file the table expects Installed, a
  // matching first line gives Installed, and another version gives Version Mismatch.
  void controller(const char* versionText) {
    const std::string folder = "C:\\Program Files\\Norvanta AS\\PX Controller";
    files(folder, InstallationProbes::controllerFiles());
    if (versionText) test::writeFile(w.machine->hostPath(folder + "\\version.txt"), versionText);
  }
};

// A new InstallationProbes object is made on every call, so each call reads the machine afresh.
std::string stateOf(test::TestWorld& w, const std::string& name) {
  InstallationProbes probes(*w.machine);
  // Only the name is filled in; every other field is blank, false or null, so the probes go by the
  // name alone.
  ComponentRecord r(name, "", "", "", "", false, 0, false, nullptr, nullptr, nullptr, "");
  // When the component is not installed, getComponentState is never called and the record's state
  // is not consulted.
  if (!probes.isComponentInstalled(r)) return state_text::kNotInstalled;
  const bool healthy = probes.getComponentState(r);
  // getComponentState both returns a health flag and sets the record's state; this ties true to
  // exactly the kInstalled text.
  EXPECT_EQ(healthy, r.state() == state_text::kInstalled) << name;
  return r.state();
}

}  // namespace

// Each case pairs a component name with a setup lambda and the state text the probes should
// report.
TEST(InstallationProbes, DetectionTable) {
  namespace cn = component_name;
  namespace uk = uninstall_key;
  using S = MachineState;
  // setup takes MachineState by reference, so a lambda can use both the helpers and the raw
  // TestWorld through s.w.
  struct Case {
    const char* what;
    const char* component;
    std::function<void(S&)> setup;
    const char* expected;
  } cases[] = {
      {"fresh machine", cn::kVc2005, [](S&) {}, "Not Installed"},
      {"VC 2005 in the user context", cn::kVc2005, [](S& s) { s.product(product_code::kVc2005, "VC", 2); }, "Installed"},
      {"VC 2008 code in other letter case", cn::kVc2008,
       [](S& s) { s.product("{9a25302d-30c0-39d9-bd6f-21e6ec160475}", "VC"); }, "Installed"},
      {".NET Install = 1", cn::kDotNet,
       [](S& s) { s.registry.setValue(Hive::LocalMachine, kDotNetKey, "Install", platform::RegistryValue::dword(1)); },
       "Installed"},
      {".NET Install = 0", cn::kDotNet,
       [](S& s) { s.registry.setValue(Hive::LocalMachine, kDotNetKey, "Install", platform::RegistryValue::dword(0)); },
       "Not Installed"},
      {"Msi.dll 3.x (fresh machine)", cn::kWindowsInstaller, [](S&) {}, "Installed"},
      {"Msi.dll 2.x", cn::kWindowsInstaller, [](S& s) { s.msiDll("2.0.2600.2"); }, "Not Installed"},
      {"Msi.dll 4.5", cn::kWindowsInstaller, [](S& s) { s.msiDll("4.5.6001.22159"); }, "Installed"},
      {"Msi.dll missing", cn::kWindowsInstaller,
       [](S& s) { fs::remove(s.w.machine->hostPath("C:\\Windows\\system32\\Msi.dll")); }, "Not Installed"},
      {"Python 2.6.6", cn::kPython, [](S& s) { s.python(); }, "Installed"},
      {"two Python 2.6 products", cn::kPython,
       [](S& s) {
         // A second Python 2.6 product under another code makes two matches, which the table
         // reports as Multiple Versions. That code alone is the next case's Version Mismatch.
         s.python();
         s.product("{00000000-0000-0000-0000-000000000265}", "Python 2.6.5");
       },
       "Multiple Versions"},
      {"one Python 2.6 of another code", cn::kPython,
       [](S& s) { s.product("{00000000-0000-0000-0000-000000000265}", "Python 2.6.5"); }, "Version Mismatch"},
      {"a Python 2.6 name too long for its buffer", cn::kPython,
       [](S& s) {
         // "Python 2.6" (10 characters) plus 246 characters makes 256, which does not fit the
         // buffer the probe reads the name into. The product is then not counted, and Python stays
         // Not Installed.
         static const std::string name = "Python 2.6" + std::string(246, 'x');  // 256 characters
         s.product("{00000000-0000-0000-0000-000000000001}", name.c_str());
       },
       "Not Installed"},
      {"Python 2.6 only after other words", cn::kPython,
       [](S& s) { s.product("{00000000-0000-0000-0000-000000000001}", "Extras for Python 2.6"); }, "Not Installed"},
      {"pywin32 without Python", cn::kPywin32, [](S& s) { s.uninstallKey(uk::kPywin32, "Python 2.6 pywin32-216"); },
       "Reinstall Needed"},
      {"pywin32 with Python", cn::kPywin32,
       [](S& s) {
         // pywin32 reads as Installed only with Python present; the same key alone gives Reinstall
         // Needed.
         s.python();
         s.uninstallKey(uk::kPywin32, "Python 2.6 pywin32-216");
       },
       "Installed"},
      {"pywin32 name in other letter case", cn::kPywin32,
       [](S& s) {
         s.python();
         // DisplayName text is compared with regard to case, unlike product codes (the VC 2008
         // case) and product names (the vision software case).
         s.uninstallKey(uk::kPywin32, "python 2.6 PYWIN32-216");
       },
       "Version Mismatch"},
      {"pywin32 key under HKCU", cn::kPywin32,
       [](S& s) {
         s.python();
         // The uninstall key is also found under CurrentUser.
         s.uninstallKey(uk::kPywin32, "Python 2.6 pywin32-216", Hive::CurrentUser);
       },
       "Installed"},
      {"pyserial with Python", cn::kPyserial,
       [](S& s) {
         s.python();
         // A key with no DisplayName is enough for pyserial.
         s.uninstallKey(uk::kPyserial);
       },
       "Installed"},
      {"scipy of another version", cn::kScipy,
       [](S& s) {
         s.python();
         // A scipy key whose DisplayName carries another version reads as Version Mismatch.
         s.uninstallKey(uk::kScipy, "Python 2.6 scipy-0.8.0");
       },
       "Version Mismatch"},
      {"numpy", cn::kNumpy,
       [](S& s) {
         s.python();
         // A numpy key with the expected DisplayName, and Python present, reads as Installed.
         s.uninstallKey(uk::kNumpy, "Python 2.6 numpy-1.6.1");
       },
       "Installed"},
      {"OpenCV 1.1", cn::kOpenCv11, [](S& s) { s.uninstallKey(uk::kOpenCv11); }, "Installed"},
      {"ctypes-opencv without OpenCV 1.1", cn::kCtypesOpenCv,
       [](S& s) {
         // Without the OpenCV 1.1 key this is Reinstall Needed; the next case adds that key and
         // expects Installed.
         s.python();
         s.uninstallKey(uk::kCtypesOpenCv);
       },
       "Reinstall Needed"},
      {"ctypes-opencv complete", cn::kCtypesOpenCv,
       [](S& s) {
         s.python();
         s.uninstallKey(uk::kCtypesOpenCv);
         s.uninstallKey(uk::kOpenCv11);
       },
       "Installed"},
      {"OpenCV 2.3.1 complete", cn::kOpenCv231,
       [](S& s) {
         // OpenCV 2.3.1 needs the runtime, Python with its three library keys, and every file
         // under OpenCV23.
         s.runtime();
         s.pythonLibraries();
         s.files(std::string(kRuntimeFolder) + "OpenCV23", InstallationProbes::openCv231Files());
       },
       "Installed"},
      {"OpenCV 2.3.1 without pyserial", cn::kOpenCv231,
       [](S& s) {
         // Everything pythonLibraries() adds except the pyserial key, which alone turns the result
         // into Incomplete Module.
         s.runtime();
         s.python();
         s.uninstallKey(uk::kPywin32, "Python 2.6 pywin32-216");
         s.uninstallKey(uk::kNumpy, "Python 2.6 numpy-1.6.1");
         s.files(std::string(kRuntimeFolder) + "OpenCV23", InstallationProbes::openCv231Files());
       },
       "Incomplete Module"},
      {"OpenCV 2.4.2 with a file missing", cn::kOpenCv242,
       [](S& s) {
         s.runtime();
         s.pythonLibraries();
         // Index 34 is the last of the 35 OpenCV 2.4.2 files, so only the final file is missing.
         s.files(std::string(kRuntimeFolder) + "OpenCV242", InstallationProbes::openCv242Files(), 34);
       },
       "Incomplete Module"},
      {"IPP complete", cn::kIpp,
       [](S& s) {
         s.runtime();
         s.files(std::string(kRuntimeFolder) + "IPP924", InstallationProbes::ippFiles());
       },
       "Installed"},
      {"IPP with one of 87 files missing", cn::kIpp,
       [](S& s) {
         s.runtime();
         // 86 of the 87 IPP files are present.
         s.files(std::string(kRuntimeFolder) + "IPP924", InstallationProbes::ippFiles(), 40);
       },
       "Incomplete Module"},
      {"IPP under a runtime of another product name", cn::kIpp,
       [](S& s) {
         // The files are where kRuntimeFolder says, but the runtime's product name differs, and
         // the table expects IPP to read as Not Installed.
         s.runtime("Lumivant 9.3.0.520 Runtime");
         s.files(std::string(kRuntimeFolder) + "IPP924", InstallationProbes::ippFiles());
       },
       "Not Installed"},
      {"Virovo DER complete", cn::kVirovoDer,
       [](S& s) {
         s.runtime();
         s.files(std::string(kRuntimeFolder) + "Python", InstallationProbes::virovoDerFiles());
       },
       "Installed"},
      {"Virovo DER incomplete", cn::kVirovoDer,
       [](S& s) {
         s.runtime();
         // Leaving out one Virovo DER file gives Not Installed rather than Incomplete Module.
         s.files(std::string(kRuntimeFolder) + "Python", InstallationProbes::virovoDerFiles(), 2);
       },
       "Not Installed"},
      {"camera driver", cn::kCameraDriver,
       [](S& s) {
         s.runtime();
         test::writeFile(s.w.machine->hostPath(std::string(kRuntimeFolder) + "MemCamClient.dll"), "x");
       },
       "Installed"},
      // A folder of a probed file's name is no file.
      {"camera driver's file is a folder", cn::kCameraDriver,
       [](S& s) {
         s.runtime();
         // A directory stands at the probed file's path; the probe must test for a file, not just
         // a path that exists.
         fs::create_directories(s.w.machine->hostPath(std::string(kRuntimeFolder) + "MemCamClient.dll"));
       },
       "Not Installed"},
      {"IPP with a folder in place of a file", cn::kIpp,
       [](S& s) {
         s.runtime();
         // The skipped file's name is then taken by a directory, so the count of real files stays
         // at 86 of 87.
         s.files(std::string(kRuntimeFolder) + "IPP924", InstallationProbes::ippFiles(), 40);
         fs::create_directories(
             s.w.machine->hostPath(std::string(kRuntimeFolder) + "IPP924\\" + InstallationProbes::ippFiles()[40]));
       },
       "Incomplete Module"},
      {"Virovo DER with a folder in place of a file", cn::kVirovoDer,
       [](S& s) {
         s.runtime();
         // The first file is left out, and a directory is then made under the name bionicapi.py.
         s.files(std::string(kRuntimeFolder) + "Python", InstallationProbes::virovoDerFiles(), 0);
         fs::create_directories(s.w.machine->hostPath(std::string(kRuntimeFolder) + "Python\\bionicapi.py"));
       },
       "Not Installed"},
      {"camera driver without the runtime", cn::kCameraDriver,
       [](S& s) { test::writeFile(s.w.machine->hostPath(std::string(kRuntimeFolder) + "MemCamClient.dll"), "x"); },
       "Not Installed"},
      {"runtime", cn::kRuntime, [](S& s) { s.runtime(); }, "Installed"},
      {"runtime under another product name", cn::kRuntime, [](S& s) { s.runtime("Lumivant Runtime 9.2"); },
       "Version Mismatch"},
      {"vision software, name in other letter case", cn::kVisionSoftware,
       [](S& s) { s.product(product_code::kVisionSoftware, "LUMIVANT VISION SOFTWARE 9.3.0.526"); }, "Installed"},
      {"Sentinel of another name", cn::kSentinel,
       [](S& s) { s.product(product_code::kSentinel, "Lumivant Sentinel 2.0.0.4"); }, "Version Mismatch"},
      {"SDK", cn::kPrismetSdk, [](S& s) { s.product(product_code::kPrismetSdk, "Lumivant Prismet 9.3.0.526 SDK"); },
       "Installed"},
      {"TightVNC 2.5.2.0", cn::kTightVnc,
       [](S& s) { s.uninstallKey(uk::kTightVnc, "TightVNC", Hive::LocalMachine, "2.5.2.0"); }, "Installed"},
      {"TightVNC 2.0.4", cn::kTightVnc,
       [](S& s) { s.uninstallKey(uk::kTightVnc, "TightVNC", Hive::CurrentUser, "2.0.4"); }, "Version Mismatch"},
      {"TightVNC by product code only", cn::kTightVnc,
       [](S& s) { s.product(product_code::kTightVnc, "TightVNC", 4, "2.5.2.0"); }, "Installed"},
      {"TightVNC key without any version", cn::kTightVnc, [](S& s) { s.uninstallKey(uk::kTightVnc, "TightVNC"); },
       "Version Mismatch"},
      {"controller without version.txt", cn::kController, [](S& s) { s.controller(nullptr); }, "Installed"},
      {"controller of the right version", cn::kController, [](S& s) { s.controller("PX Controller 1.0.0.1(3587)"); },
       "Installed"},
      {"controller of another version", cn::kController,
       [](S& s) { s.controller("PX Controller 1.0.0.0(3001)\nmore"); }, "Version Mismatch"},
      {"unknown names are never installed", "526help.zip", [](S&) {}, "Not Installed"},
  };
  // w is declared before s because s holds a reference to it.
  for (const auto& c : cases) {
    test::TestWorld w;
    MachineState s{w};
    c.setup(s);
    EXPECT_EQ(stateOf(w, c.component), c.expected) << c.what;
  }
}

// A refresh reads one snapshot and walks the products once; the next one
// sees what changed in between.
TEST(InstallationProbes, OneReadingSeesOneSnapshot) {
  // One Python 2.6 product exists before the reading starts.
  test::TestWorld w;
  MachineState state{w};
  state.python();
  InstallationProbes probes(*w.machine);
  // Within inOneReading, countPython26Products keeps the count from its first walk over the
  // products.
  probes.inOneReading([&] {
    EXPECT_EQ(probes.countPython26Products(), 1);
    // This is added through MachineState's own WindowsInstaller, a separate view of the machine
    // from the one probes uses.
    state.product("{00000000-0000-0000-0000-000000000265}", "Python 2.6.5");  // another connection
    EXPECT_EQ(probes.countPython26Products(), 1);
    // stateOf builds its own probes object, so it sees both products even inside the reading.
    EXPECT_EQ(stateOf(w, component_name::kPython), "Multiple Versions");  // other probes read afresh
  });
  // Once the reading ends, the same object walks the products again and finds two.
  EXPECT_EQ(probes.countPython26Products(), 2);
}

// Pins the size of each file set and the order of the IPP names.
TEST(InstallationProbes, FileSetSizesAndOrder) {
  auto ipp = InstallationProbes::ippFiles();
  // The IPP count of 87 matches the "one of 87 files missing" case in the table.
  ASSERT_EQ(ipp.size(), 87u);
  EXPECT_EQ(ipp.front(), "ippac-7.0.dll");
  EXPECT_EQ(ipp[1], "ippacg9-7.0.dll");
  EXPECT_EQ(ipp[85], "1033\\ippmsg.dll");
  // Only the first 85 names must be sorted; the last two (index 85 is "1033\\ippmsg.dll") sit in a
  // subfolder.
  EXPECT_TRUE(std::is_sorted(ipp.begin(), ipp.end() - 2));
  EXPECT_EQ(InstallationProbes::openCv231Files().size(), 27u);
  EXPECT_EQ(InstallationProbes::openCv242Files().size(), 35u);
  EXPECT_EQ(InstallationProbes::controllerFiles().size(), 10u);
}

// The probes read the folder from the process environment, so this test changes real variables
// with setenv.
TEST(InstallationProbes, ProgramFilesFromTheEnvironment) {
  test::TestWorld w;
  InstallationProbes probes(*w.machine);
  std::string folder;
  ::setenv("ProgramFiles", "D:\\Apps\\", 1);
  EXPECT_TRUE(probes.programFilesFolder(folder));
  // The trailing backslash is dropped from the variable's value.
  EXPECT_EQ(folder, "D:\\Apps");
  ::setenv("ProgramFiles", "", 1);  // taken away: the x86 folder answers
  // An empty ProgramFiles counts as absent, and the answer then comes from ProgramFiles(x86).
  EXPECT_TRUE(probes.programFilesFolder(folder));
  EXPECT_EQ(folder, "C:\\Program Files (x86)");
  ::setenv("ProgramFiles(x86)", "", 1);
  // With both variables empty, the call reports failure.
  EXPECT_FALSE(probes.programFilesFolder(folder));
  ::unsetenv("ProgramFiles");
  ::unsetenv("ProgramFiles(x86)");
}
