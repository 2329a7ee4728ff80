/*
 * Holds the wizard's fixed page table and the component rows each page lists, and answers lookups
 * on them. Each page entry carries its id, heading, short name, title format and a span over one
 * row array. Status pages point at the same array as their selection page, so both list the same
 * components. The welcome catalogue, the help archive row and page titles are all served from
 * these compile-time constants.
 */
#include "components/wizard_pages.h"

#include <stdexcept>

#include "components/main_application.h"
#include "core/download_server.h"
#include "core/installer_constants.h"
#include "platform/text.h"

namespace lv {

namespace {

namespace path = download_server;

// The .NET Framework and Windows Installer packages get a lone blank: they
// run with no switch at all.
constexpr const char* kPrerequisitesFolder = "_LumivantInstallData\\Prerequisites";
constexpr const char* kPrerequisitesCategory = "Prerequisites";
// Each row gives a name, server path, file name, switches, local folder, a flag, a size hint, a
// second flag and a category. The names are spelled letter for letter as the component_name texts
// of the probes, which know each component by that text.
constexpr ComponentRow kPrerequisiteRows[] = {
    {"MS VC++ 2005 SP1 Redist", path::kPrerequisitesPath, "vc2005sp1 - redist_x86.exe", " /q:a ",
     kPrerequisitesFolder, false, kInstallerSizeHint, false, kPrerequisitesCategory},
    {"MS VC++ 2008 SP1 Redist", path::kPrerequisitesPath, "vc2008sp1 - redist_x86.exe", " /q:a ",
     kPrerequisitesFolder, false, kInstallerSizeHint, false, kPrerequisitesCategory},
    {"Microsoft .Net 2.0.50727.42 Redist", path::kPrerequisitesPath, "dotnetfx_2.0.50727.42.exe", " ",
     kPrerequisitesFolder, false, kInstallerSizeHint, false, kPrerequisitesCategory},
    {"Windows Installer 3.1", path::kPrerequisitesPath, "WindowsInstaller-KB893803-v2-x86.exe", " ",
     kPrerequisitesFolder, false, kInstallerSizeHint, false, kPrerequisitesCategory},
};

constexpr const char* kCoreCategory = "Core Components";
// The runtime row's name comes from main_application::kRuntimeProduct, the same text
// readRuntimeFolder formats into its registry key, so renaming it changes both. The second row
// uses kProductTitle, which also fills the page titles.
constexpr ComponentRow kCoreRows[] = {
    {main_application::kRuntimeProduct, path::kCoreInstallersPath, "LumivantRuntime_9_3_0_526_ReDist_120825.exe", " ",
     "_LumivantInstallData\\LumivantRuntime", false, kInstallerSizeHint, false, kCoreCategory},
    {kProductTitle, path::kCoreInstallersPath, "LumivantVisionSoftware_9_3_0_526_120825.exe", " ",
     "_LumivantInstallData\\LumivantVisionSoftware", false, kInstallerSizeHint, false, kCoreCategory},
};

// The installers take their switches with the blanks around them as written:
// " /quiet " with one on each side, " /silent" with a leading one only.
constexpr const char* kExtensionsCategory = "Recommended Lumivant Extensions";
constexpr const char* kPython2D = "_LumivantInstallData\\Extensions\\Python2D";
constexpr const char* kPython3D = "_LumivantInstallData\\Extensions\\Python3D";
constexpr const char* kOpenCv = "_LumivantInstallData\\Extensions\\OpenCV";
// The first three packages unpack into the 2D folder, scipy and numpy into the 3D folder, and the
// rest into one shared folder. The sixth field is true in this file only for the two .msi rows,
// this one and the utilities' one. The 2.4.2 archive comes from the modules path, unlike its
// neighbours.
constexpr ComponentRow kExtensionRows[] = {
    {"Python 2.6.6", path::kPythonPath, "python-2.6.6.msi", "", kPython2D, true, kInstallerSizeHint, false,
     kExtensionsCategory},
    {"pywin32-216.win32-py2.6", path::kPythonPath, "pywin32-216.win32-py2.6.exe", " /quiet ", kPython2D, false,
     kInstallerSizeHint, false, kExtensionsCategory},
    {"pyserial-py3k-2.5-rc1.win32", path::kPythonPath, "pyserial-py3k-2.5-rc1.win32.exe", " /quiet ", kPython2D,
     false, kInstallerSizeHint, false, kExtensionsCategory},
    {"scipy-0.9.0-python2.6", path::kPythonPath, "scipy-0.9.0-win32-superpack-python2.6.exe", " /quiet ", kPython3D,
     false, kInstallerSizeHint, false, kExtensionsCategory},
    {"numpy-1.6.1-python2.6", path::kPythonPath, "numpy-1.6.1-win32-superpack-python2.6.exe", " /quiet ", kPython3D,
     false, kInstallerSizeHint, false, kExtensionsCategory},
    {"OpenCV_1.1pre1a", path::kPythonPath, "OpenCV_1.1pre1a.exe", " /silent", kOpenCv, false, kInstallerSizeHint,
     false, kExtensionsCategory},
    {"ctypes-opencv-0.8.0-python26", path::kPythonPath, "ctypes-opencv-0.8.0.win32-py26.exe", " /quiet ", kOpenCv,
     false, kInstallerSizeHint, false, kExtensionsCategory},
    {"OpenCV 2.3.1", path::kPythonPath, "OpenCV2.3.1_build_x86_vc10_bin.zip", "", kOpenCv, false,
     kInstallerSizeHint, false, kExtensionsCategory},
    {"OpenCV 2.4.2", path::kOpenCvModulesPath, "OpenCV2.4.2_bin.zip", "", kOpenCv, false, kInstallerSizeHint, false,
     kExtensionsCategory},
};

// The Virovo DER archive lives on the vendor's second host.
constexpr const char* kModulesFolder = "_LumivantInstallData\\Modules";
constexpr const char* kModulesCategory = "Optional Lumivant Modules";
// Only the second row names a host; every other row in this file leaves that tenth field at its
// default.
constexpr ComponentRow kModuleRows[] = {
    {"Lumivant 9.3.0.524 IPP", path::kIppModulesPath, "Lumivant_9.3.0.524_IPP.zip", "", kModulesFolder, false,
     kInstallerSizeHint, false, kModulesCategory},
    {"Virovo DER 1.0.0.3 Files", path::kVirovoDerPath, "bionicapi-1.0.0.3.zip", "", kModulesFolder, false,
     kInstallerSizeHint, false, kModulesCategory, ServerHost::second},
};

constexpr const char* kUtilitiesFolder = "_LumivantInstallData\\Utilities";
constexpr const char* kUtilitiesCategory = "Optional Utility Software";
// The first installer gets " /passive " with blanks on both sides, while the .msi and the zip
// archive get no switches.
constexpr ComponentRow kUtilityRows[] = {
    {"Lumivant Sentinel 2.0.0.5", path::kOtherExtensionsPath, "Lumivant_Sentinel_2_0_0_5_Beta_110806.exe",
     " /passive ", kUtilitiesFolder, false, kInstallerSizeHint, false, kUtilitiesCategory},
    {"TightVNC 2.5.2", path::kOtherExtensionsPath, "tightvnc-2.5.2-setup-32bit.msi", "", kUtilitiesFolder, true,
     kInstallerSizeHint, false, kUtilitiesCategory},
    {"PX Controller 1.0.0.1(3587)", path::kPxControllerPath, "PXController_1.0.0.1(3587).zip", "", kUtilitiesFolder,
     false, kInstallerSizeHint, false, kUtilitiesCategory},
};

// The category is written inline here and has one word fewer than the page heading.
constexpr ComponentRow kCameraDriverRows[] = {
    {"Shared Memory Camera Driver", path::kCameraDriversPath, "MemCamClient-1.0.0.5.zip", "",
     "_LumivantInstallData\\CameraDrivers", false, kInstallerSizeHint, false, "Optional Camera Drivers"},
};

// The readme notes and the catalogs' list files are fetched again on every
// refresh, so they bypass every cache.
constexpr ComponentRow kReadmeRows[] = {
    {"Readme Notes", path::kRepositoryPath, "526readme.rtf", "", "_LumivantInstallData\\Readme", false,
     kListFileSizeHint, true, "Readme Notes"},
};
// Like the readme, each list row is the only row of its page and uses kListFileSizeHint with a
// true eighth field.
constexpr ComponentRow kResourceRows[] = {
    {"Lumivant Vision Resources", path::kRepositoryPath, "526resorces.ini.txt", "",
     "_LumivantInstallData\\Resources", false, kListFileSizeHint, true, "Resources"},
};
constexpr ComponentRow kDemoProfileRows[] = {
    {"Lumivant Vision Demo Profiles", path::kRepositoryPath, "526demo.txt", "", "_LumivantInstallData\\DemoProfiles",
     false, kListFileSizeHint, true, "Demo Profiles"},
};
constexpr ComponentRow kTemplateRows[] = {
    {"Lumivant Vision Templates", path::kRepositoryPath, "526STC.txt", "", "_LumivantInstallData\\Templates", false,
     kListFileSizeHint, true, "Templates"},
};
constexpr ComponentRow kTutorialRows[] = {
    {"Lumivant Vision Tutorials", path::kRepositoryPath, "526tutorials.ini.txt", "",
     "_LumivantInstallData\\Tutorials", false, kListFileSizeHint, true, "Tutorials"},
};

// Belongs to no page and is reachable only through helpFileRow. Unlike the list rows, its size
// hint is 0, it unpacks into the top-level data folder, and its name equals its file name.
constexpr ComponentRow kHelpFileRow = {"526help.zip", path::kRepositoryPath, "526help.zip", "",
                                       "_LumivantInstallData", false, 0, true, "Help Files"};

using enum WizardPageId;

// In table order, the three optional pages come after the completion page. Every id appears
// exactly once, and each status page repeats its selection page's short name.
constexpr WizardPageInfo kPages[] = {
    {Welcome, "Welcome to Lumivant Vision Software 9.3.0.526 System Management", "Welcome",
     "%s - Welcome to %s System Management", {}},
    {Readme, "Readme Notes", "Readme", "%s - Readme Notes", kReadmeRows},
    {Resources, "Lumivant Vision Resources", "Resources", "%s - Lumivant Vision Resources", kResourceRows},
    {Prerequisites, "Prerequisite Installation", "Prerequisites", "%s - Prerequisite Installation",
     kPrerequisiteRows},
    {PrerequisitesStatus, "Prerequisite Installation Status", "Prerequisites",
     "%s - Prerequisite Installation Status", kPrerequisiteRows},
    {CoreComponents, "Core Component Installation", "CoreComponents", "%s - Core Component Installation",
     kCoreRows},
    {CoreComponentsStatus, "Core Component Installation Status", "CoreComponents",
     "%s - Core Component Installation Status", kCoreRows},
    {Extensions, "Recommended Lumivant Extensions", "Extensions", "%s - Recommended Lumivant Extensions",
     kExtensionRows},
    {DemoProfiles, "Lumivant Vision Demo Profiles", "DemoProfiles", "%s - Lumivant Vision Demo Profiles",
     kDemoProfileRows},
    {Templates, "Templates", "Templates", "%s - Lumivant Vision Templates", kTemplateRows},
    {Tutorials, "Lumivant Vision Tutorials", "Tutorials", "%s - Lumivant Vision Tutorials", kTutorialRows},
    {Complete, "Installation Complete", "Complete", "%s - Installation Complete", {}},
    {Modules, "Optional Lumivant Modules", "Modules", "%s - Optional Lumivant Modules", kModuleRows},
    {Utilities, "Optional Utility Software", "Utilities", "%s - Optional Utility Software", kUtilityRows},
    {CameraDrivers, "Optional Lumivant Camera Drivers", "CameraDrivers",
     "%s - Optional Lumivant Camera Drivers", kCameraDriverRows},
};

// Lists eleven pages in the welcome page's order. It leaves out Welcome, Complete and both status
// pages, and its order differs from the page table's.
constexpr WizardPageId kWelcomeCatalogue[] = {Readme,    Prerequisites, CoreComponents, Modules,
                                              CameraDrivers, Extensions, Utilities,   Tutorials,
                                              DemoProfiles,  Templates,  Resources};

}  // namespace

// A span over the static table, valid for the whole run of the program.
std::span<const WizardPageInfo> wizardPages() { return kPages; }

// A linear scan over fifteen entries; because ids are unique, the first match is the only one.
const WizardPageInfo& wizardPage(WizardPageId id) {
  for (const WizardPageInfo& page : kPages) {
    if (page.id == id) return page;
  }
  // Reached only for an id value that has no entry, such as one cast from an out-of-range integer.
  throw std::out_of_range("unknown wizard page");
}

// Both titles are passed to every format, but only the Welcome format has a second %s. "%s -
// Readme Notes", for example, takes just the application title.
std::string wizardPageTitle(const WizardPageInfo& page) {
  return format(page.titleFormat, kApplicationTitle, kProductTitle);
}

// A span over a static array of eleven ids, valid for the whole run of the program, like
// wizardPages.
std::span<const WizardPageId> welcomeCataloguePages() { return kWelcomeCatalogue; }

const ComponentRow& helpFileRow() { return kHelpFileRow; }

}  // namespace lv
