#include "pages/optional/install_extensions.h"

#include "app/frame/wizard_sheet.h"
#include "engine/download_server.h"

namespace lv {

namespace {

constexpr const char* kCategory = "Recommended Lumivant Extensions";
constexpr const char* kPython = download_server::kPythonPath;
constexpr const char* kPython2D = "_LumivantInstallData\\Extensions\\Python2D";
constexpr const char* kPython3D = "_LumivantInstallData\\Extensions\\Python3D";
constexpr const char* kOpenCv = "_LumivantInstallData\\Extensions\\OpenCV";

// The installers take their switches with the blanks around them as written:
// " /quiet " with one on each side, " /silent" with a leading one only.
constexpr ComponentRow kRows[] = {
    {"Python 2.6.6", kPython, "python-2.6.6.msi", "", kPython2D, true, kInstallerSizeHint, false, kCategory},
    {"pywin32-216.win32-py2.6", kPython, "pywin32-216.win32-py2.6.exe", " /quiet ", kPython2D, false,
     kInstallerSizeHint, false, kCategory},
    {"pyserial-py3k-2.5-rc1.win32", kPython, "pyserial-py3k-2.5-rc1.win32.exe", " /quiet ", kPython2D, false,
     kInstallerSizeHint, false, kCategory},
    {"scipy-0.9.0-python2.6", kPython, "scipy-0.9.0-win32-superpack-python2.6.exe", " /quiet ", kPython3D, false,
     kInstallerSizeHint, false, kCategory},
    {"numpy-1.6.1-python2.6", kPython, "numpy-1.6.1-win32-superpack-python2.6.exe", " /quiet ", kPython3D, false,
     kInstallerSizeHint, false, kCategory},
    {"OpenCV_1.1pre1a", kPython, "OpenCV_1.1pre1a.exe", " /silent", kOpenCv, false, kInstallerSizeHint, false,
     kCategory},
    {"ctypes-opencv-0.8.0-python26", kPython, "ctypes-opencv-0.8.0.win32-py26.exe", " /quiet ", kOpenCv, false,
     kInstallerSizeHint, false, kCategory},
    {"OpenCV 2.3.1", kPython, "OpenCV2.3.1_build_x86_vc10_bin.zip", "", kOpenCv, false, kInstallerSizeHint, false,
     kCategory},
    {"OpenCV 2.4.2", download_server::kOpenCvModulesPath, "OpenCV2.4.2_bin.zip", "", kOpenCv, false,
     kInstallerSizeHint, false, kCategory},
};

// A group's buttons sit on its first row; the two OpenCV 2.X versions have
// buttons of their own.
constexpr PageRow kPageRows[] = {
    {"Python 2D Extensions", {1008, 1009, 1010}, {1029, kInstallCaption}, {1108, kUninstallCaption}},
    {nullptr, {1011, 1012, 1013}, {}, {}},
    {nullptr, {1014, 1015, 1016}, {}, {}},
    {"Python 3D Extensions", {1017, 1018, 1019}, {1030, kInstallCaption}, {1109, kUninstallCaption}},
    {nullptr, {1020, 1021, 1022}, {}, {}},
    {"OpenCV Extensions", {1023, 1024, 1025}, {1031, kInstallCaption}, {1035, kUninstallCaption}},
    {nullptr, {1026, 1027, 1028}, {}, {}},
    {"OpenCV 2.X Extensions", {1089, 1090, 1091}, {1036, kInstallCaption}, {1095, kUninstallCaption}},
    {nullptr, {1092, 1093, 1094}, {1037, kInstallCaption}, {1096, kUninstallCaption}},
};

constexpr const char* kInstructionLine =
    "Please click on the 'Install' buttons to install the required Lumivant extensions";
constexpr const char* kNote =
    "Note: All the Lumivant Extensions should be installed, for successfully loading and using the Lumivant demo "
    "profiles.";
constexpr const char* kNextStepLine =
    "Please click on the 'Next' button to install the Lumivant demo profiles.\nOr click on the 'Finish' button to "
    "complete the installation.";
constexpr int kNextStepLineId = 1007;
constexpr PageButton kDownload = {1106, kDownloadInstallablesCaption};

}  // namespace

lvDInstallExtensions::lvDInstallExtensions(AppContext& context, std::string title)
    : lvDPropertyPageBase(context, kTemplateId, std::move(title), kHeaderText) {
  pageName = kPageName;
  componentTable.fill(buildComponentRecords(context, rows(), rowSinks_));
}

void lvDInstallExtensions::initControls() {
  body_.addText(kInstructionLine);
  body_.addText(kNote);
  body_.addRows(kPageRows, rowSinks_);
  body_.addBottom(kNextStepLine, kNextStepLineId, kDownload);
}

bool lvDInstallExtensions::OnSetActive() {
  body_.showDownloadButton();
  const bool result = lvDPropertyPageBase::OnSetActive();
  setSheetButtons(PSWIZB_BACK | PSWIZB_NEXT, kCaptionFinish);
  return result;
}

std::span<const ComponentRow> lvDInstallExtensions::rows() { return kRows; }

}  // namespace lv
