// Every page's records against the tables of the pages: the names are the
// keys of detection, and the files, arguments and folders reach the server
// and the installers as written, so one wrong character is a fault.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "frame/property_page_base.h"
#include "app/prismet_sdk_installer_sheet.h"
#include "pages/catalogs/install_demo_profiles.h"
#include "pages/catalogs/install_lumivant_resources_dynamic.h"
#include "pages/catalogs/install_templates.h"
#include "pages/catalogs/install_tutorials.h"
#include "pages/core/install_core_components_software.h"
#include "pages/core/install_core_components_software_status.h"
#include "pages/core/install_pre_requisites.h"
#include "pages/core/install_pre_requisites_status.h"
#include "pages/optional/install_camera_drivers.h"
#include "pages/optional/install_extensions.h"
#include "pages/optional/install_modules.h"
#include "pages/optional/install_release_notes.h"
#include "pages/optional/install_utilities.h"
#include "support/test_support.h"

using namespace lv;

namespace {

// Two local base URLs. A row whose expectation sets secondHost must be downloaded from the second
// one.
constexpr const char* kMainServer = "http://127.0.0.1:8123";
constexpr const char* kSecondServer = "http://127.0.0.1:8124";

// One expected record: every field is compared exactly, including leading and trailing spaces in
// installArguments.
struct Expected {
  const char* componentName;
  const char* urlPath;  // after the server's base URL
  const char* fileName;
  const char* installArguments;
  const char* folder;  // after appPath and a backslash
  bool isMsiPackage;
  std::uint32_t sizeHint;
  bool forceReload;
  const char* category;
  bool secondHost = false;
};

using PageFactory = std::function<std::unique_ptr<lvDPropertyPageBase>(AppContext&)>;

// Wraps page construction so each expectRecords call builds its page inside its own fresh World.
template <typename Page>
PageFactory factory() {
  return [](AppContext& c) { return std::make_unique<Page>(c); };
}

struct World : test::TestWorld {
  // Order matters: the main server is first and the second server is second.
  World() { context.servers = {kMainServer, kSecondServer}; }
};

void expectRecords(const PageFactory& make, const std::vector<Expected>& expected) {
  World w;
  auto page = make(w.context);
  SCOPED_TRACE(page->pageName);
  // The row count is asserted first so the index into `expected` can never run past its end.
  ASSERT_EQ(page->componentTable.count(), static_cast<int>(expected.size()));
  // Holds every sink pointer seen so far; a failed insert means a sink is shared within or across
  // rows.
  std::set<std::string*> sinks;
  for (int i = 0; i < page->componentTable.count(); ++i) {
    const ComponentRecord& r = page->componentTable.record(i);
    const Expected& e = expected[static_cast<size_t>(i)];
    SCOPED_TRACE(e.componentName);
    EXPECT_EQ(r.componentName, e.componentName);
    EXPECT_EQ(r.downloadUrl, std::string(e.secondHost ? kSecondServer : kMainServer) + e.urlPath);
    EXPECT_EQ(r.fileName, e.fileName);
    EXPECT_EQ(r.installArguments, e.installArguments);
    // The folder is appDir joined with a backslash, for example appDir + "\" +
    // "_LumivantInstallData\Prerequisites".
    EXPECT_EQ(r.downloadFolder, w.appDir.string() + "\\" + e.folder);
    EXPECT_EQ(r.isMsiPackage, e.isMsiPackage);
    EXPECT_EQ(r.sizeHint, e.sizeHint);
    EXPECT_EQ(r.forceReload, e.forceReload);
    EXPECT_EQ(r.category, e.category);
    // Each row reports into three strings of its own, named after the
    // component, with no action yet.
    EXPECT_EQ(*r.nameText, e.componentName);
    EXPECT_EQ(*r.actionText, "");
    for (const TextSink& sink : {r.nameText, r.stateText, r.actionText})
      EXPECT_TRUE(sinks.insert(sink.get()).second) << "a sink shared between rows";
  }
}

}  // namespace

TEST(PageRecords, PrerequisitePages) {
  const char* folder = "_LumivantInstallData\\Prerequisites";
  const std::vector<Expected> rows = {
      {"MS VC++ 2005 SP1 Redist", "/lumivant/files/LumivantPreRequisites/vc2005sp1 - redist_x86.exe",
       "vc2005sp1 - redist_x86.exe", " /q:a ", folder, false, 0, false, "Prerequisites"},
      {"MS VC++ 2008 SP1 Redist", "/lumivant/files/LumivantPreRequisites/vc2008sp1 - redist_x86.exe",
       "vc2008sp1 - redist_x86.exe", " /q:a ", folder, false, 0, false, "Prerequisites"},
      {"Microsoft .Net 2.0.50727.42 Redist", "/lumivant/files/LumivantPreRequisites/dotnetfx_2.0.50727.42.exe",
       "dotnetfx_2.0.50727.42.exe", " ", folder, false, 0, false, "Prerequisites"},
      {"Windows Installer 3.1", "/lumivant/files/LumivantPreRequisites/WindowsInstaller-KB893803-v2-x86.exe",
       "WindowsInstaller-KB893803-v2-x86.exe", " ", folder, false, 0, false, "Prerequisites"},
  };
  // The install page and its status page must hold identical rows.
  expectRecords(factory<lvDInstallPreRequisites>(), rows);
  expectRecords(factory<lvDInstallPreRequisitesStatus>(), rows);
}

TEST(PageRecords, CoreComponentPages) {
  const std::vector<Expected> rows = {
      {"Lumivant 9.3.0.526 Runtime",
       "/lumivant/files/InstallerDownloads/Lumivant9.3/526/LumivantRuntime_9_3_0_526_ReDist_120825.exe",
       "LumivantRuntime_9_3_0_526_ReDist_120825.exe", " ", "_LumivantInstallData\\LumivantRuntime", false, 0, false,
       "Core Components"},
      {"Lumivant Vision Software 9.3.0.526",
       "/lumivant/files/InstallerDownloads/Lumivant9.3/526/LumivantVisionSoftware_9_3_0_526_120825.exe",
       "LumivantVisionSoftware_9_3_0_526_120825.exe", " ", "_LumivantInstallData\\LumivantVisionSoftware", false, 0,
       false, "Core Components"},
  };
  expectRecords(factory<lvDInstallCoreComponentsSoftware>(), rows);
  expectRecords(factory<lvDInstallCoreComponentsSoftwareStatus>(), rows);
}

TEST(PageRecords, OptionalComponentPages) {
  const char* modules = "_LumivantInstallData\\Modules";
  expectRecords(factory<lvDInstallModules>(),
                {
                    {"Lumivant 9.3.0.524 IPP", "/lumivant/files/InstallerDownloads/_Modules/IPP/Lumivant_9.3.0.524_IPP.zip",
                     "Lumivant_9.3.0.524_IPP.zip", "", modules, false, 0, false, "Optional Lumivant Modules"},
                    {"Virovo DER 1.0.0.3 Files", "/files/Python/Modules/Advantech Roderu/bionicapi-1.0.0.3.zip",
                     "bionicapi-1.0.0.3.zip", "", modules, false, 0, false, "Optional Lumivant Modules", true},
                });
  expectRecords(factory<lvDInstallCameraDrivers>(),
                {
                    {"Shared Memory Camera Driver", "/lumivant/CameraDrivers/MemCamClient/MemCamClient-1.0.0.5.zip",
                     "MemCamClient-1.0.0.5.zip", "", "_LumivantInstallData\\CameraDrivers", false, 0, false,
                     "Optional Camera Drivers"},
                });
  const char* utilities = "_LumivantInstallData\\Utilities";
  expectRecords(
      factory<lvDInstallUtilities>(),
      {
          {"Lumivant Sentinel 2.0.0.5", "/lumivant/files/OtherExtensions/Lumivant_Sentinel_2_0_0_5_Beta_110806.exe",
           "Lumivant_Sentinel_2_0_0_5_Beta_110806.exe", " /passive ", utilities, false, 0, false,
           "Optional Utility Software"},
          {"TightVNC 2.5.2", "/lumivant/files/OtherExtensions/tightvnc-2.5.2-setup-32bit.msi",
           "tightvnc-2.5.2-setup-32bit.msi", "", utilities, true, 0, false, "Optional Utility Software"},
          {"PX Controller 1.0.0.1(3587)", "/lumivant/PXController/PXController_1.0.0.1(3587).zip",
           "PXController_1.0.0.1(3587).zip", "", utilities, false, 0, false, "Optional Utility Software"},
      });
  const char* python2d = "_LumivantInstallData\\Extensions\\Python2D";
  const char* python3d = "_LumivantInstallData\\Extensions\\Python3D";
  const char* opencv = "_LumivantInstallData\\Extensions\\OpenCV";
  const char* category = "Recommended Lumivant Extensions";
  expectRecords(
      factory<lvDInstallExtensions>(),
      {
          {"Python 2.6.6", "/lumivant/files/python 26/python-2.6.6.msi", "python-2.6.6.msi", "", python2d, true, 0,
           false, category},
          {"pywin32-216.win32-py2.6", "/lumivant/files/python 26/pywin32-216.win32-py2.6.exe",
           "pywin32-216.win32-py2.6.exe", " /quiet ", python2d, false, 0, false, category},
          {"pyserial-py3k-2.5-rc1.win32", "/lumivant/files/python 26/pyserial-py3k-2.5-rc1.win32.exe",
           "pyserial-py3k-2.5-rc1.win32.exe", " /quiet ", python2d, false, 0, false, category},
          {"scipy-0.9.0-python2.6", "/lumivant/files/python 26/scipy-0.9.0-win32-superpack-python2.6.exe",
           "scipy-0.9.0-win32-superpack-python2.6.exe", " /quiet ", python3d, false, 0, false, category},
          {"numpy-1.6.1-python2.6", "/lumivant/files/python 26/numpy-1.6.1-win32-superpack-python2.6.exe",
           "numpy-1.6.1-win32-superpack-python2.6.exe", " /quiet ", python3d, false, 0, false, category},
          {"OpenCV_1.1pre1a", "/lumivant/files/python 26/OpenCV_1.1pre1a.exe", "OpenCV_1.1pre1a.exe", " /silent",
           opencv, false, 0, false, category},
          {"ctypes-opencv-0.8.0-python26", "/lumivant/files/python 26/ctypes-opencv-0.8.0.win32-py26.exe",
           "ctypes-opencv-0.8.0.win32-py26.exe", " /quiet ", opencv, false, 0, false, category},
          {"OpenCV 2.3.1", "/lumivant/files/python 26/OpenCV2.3.1_build_x86_vc10_bin.zip",
           "OpenCV2.3.1_build_x86_vc10_bin.zip", "", opencv, false, 0, false, category},
          {"OpenCV 2.4.2", "/lumivant/files/InstallerDownloads/_Modules/OpenCV/OpenCV2.4.2_bin.zip",
           "OpenCV2.4.2_bin.zip", "", opencv, false, 0, false, category},
      });
}

TEST(PageRecords, ReadmeAndCatalogLists) {
  // Each catalogue-type page holds one row, sized with a 0x100000 (1048576) hint and always
  // downloaded again.
  expectRecords(factory<lvDInstallReleaseNotes>(),
                {{"Readme Notes",
                  "/lumivant/files/InstallerRepositories/Lumivant9.3/526/LumivantVisionSoftware/526readme.rtf",
                  "526readme.rtf", "", "_LumivantInstallData\\Readme", false, 0x100000, true, "Readme Notes"}});
  expectRecords(factory<lvDInstallDemoProfiles>(),
                {{"Lumivant Vision Demo Profiles",
                  "/lumivant/files/InstallerRepositories/Lumivant9.3/526/LumivantVisionSoftware/526demo.txt",
                  "526demo.txt", "", "_LumivantInstallData\\DemoProfiles", false, 0x100000, true, "Demo Profiles"}});
  expectRecords(factory<lvDInstallTutorials>(),
                {{"Lumivant Vision Tutorials",
                  "/lumivant/files/InstallerRepositories/Lumivant9.3/526/LumivantVisionSoftware/526tutorials.ini.txt",
                  "526tutorials.ini.txt", "", "_LumivantInstallData\\Tutorials", false, 0x100000, true, "Tutorials"}});
  expectRecords(factory<lvDInstallTemplates>(),
                {{"Lumivant Vision Templates",
                  "/lumivant/files/InstallerRepositories/Lumivant9.3/526/LumivantVisionSoftware/526STC.txt",
                  "526STC.txt", "", "_LumivantInstallData\\Templates", false, 0x100000, true, "Templates"}});
  expectRecords(factory<lvDInstallLumivantResourcesDynamic>(),
                {{"Lumivant Vision Resources",
                  "/lumivant/files/InstallerRepositories/Lumivant9.3/526/LumivantVisionSoftware/526resorces.ini.txt",
                  "526resorces.ini.txt", "", "_LumivantInstallData\\Resources", false, 0x100000, true, "Resources"}});
}

TEST(PageRecords, WelcomeCatalogueHoldsCopiesOfEveryPageInOrder) {
  World w;
  lvDPrismetSDKInstallerSheet sheet(w.context);
  // Readme, prerequisites, core components, modules, camera drivers,
  // extensions, utilities, tutorials, demo profiles, templates, resources.
  const int sources[] = {1, 3, 5, 12, 14, 7, 13, 10, 8, 9, 2};
  std::vector<const ComponentRecord*> originals;
  for (int index : sources) {
    const nvInstallManagerBase& table = sheet.page(index)->componentTable;
    ASSERT_GT(table.count(), 0) << index;
    for (int i = 0; i < table.count(); ++i) originals.push_back(&table.record(i));
  }
  // 1 + 4 + 2 + 2 + 1 + 9 + 3 + 1 + 1 + 1 + 1 = 26 rows.
  ASSERT_EQ(originals.size(), 26u);
  const nvInstallManagerBase& catalogue = sheet.page(0)->componentTable;
  ASSERT_EQ(catalogue.count(), 26);
  // Every copy is expected to share this one sink.
  const TextSink sink = catalogue.record(0).nameText;
  for (int i = 0; i < catalogue.count(); ++i) {
    const ComponentRecord& copy = catalogue.record(i);
    const ComponentRecord& original = *originals[static_cast<size_t>(i)];
    SCOPED_TRACE(original.componentName);
    EXPECT_EQ(copy.componentName, original.componentName);
    EXPECT_EQ(copy.downloadUrl, original.downloadUrl);
    EXPECT_EQ(copy.fileName, original.fileName);
    EXPECT_EQ(copy.installArguments, original.installArguments);
    EXPECT_EQ(copy.downloadFolder, original.downloadFolder);
    EXPECT_EQ(copy.isMsiPackage, original.isMsiPackage);
    EXPECT_EQ(copy.sizeHint, original.sizeHint);
    EXPECT_EQ(copy.forceReload, original.forceReload);
    EXPECT_EQ(copy.category, original.category);
    // One sink for all the copies, none of the pages' own.
    EXPECT_EQ(copy.nameText, sink);
    EXPECT_EQ(copy.stateText, sink);
    EXPECT_EQ(copy.actionText, sink);
    // The pages keep sinks of their own, so the copies never write into the page rows.
    EXPECT_NE(original.nameText, sink);
  }
  // Writing through a copy leaves the page's row alone.
  catalogue.record(3).setState("Downloaded");
  EXPECT_EQ(*originals[3]->stateText, "");
}
