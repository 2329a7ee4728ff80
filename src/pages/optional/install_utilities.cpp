#include "pages/optional/install_utilities.h"

#include "app/frame/wizard_sheet.h"
#include "engine/download_server.h"

namespace lv {

namespace {

constexpr const char* kCacheFolder = "_LumivantInstallData\\Utilities";
constexpr const char* kCategory = "Optional Utility Software";

constexpr ComponentRow kRows[] = {
    {"Lumivant Sentinel 2.0.0.5", download_server::kOtherExtensionsPath, "Lumivant_Sentinel_2_0_0_5_Beta_110806.exe",
     " /passive ", kCacheFolder, false, kInstallerSizeHint, false, kCategory},
    {"TightVNC 2.5.2", download_server::kOtherExtensionsPath, "tightvnc-2.5.2-setup-32bit.msi", "", kCacheFolder,
     true, kInstallerSizeHint, false, kCategory},
    {"PX Controller 1.0.0.1(3587)", download_server::kPxControllerPath, "PXController_1.0.0.1(3587).zip", "",
     kCacheFolder, false, kInstallerSizeHint, false, kCategory},
};

constexpr PageRow kPageRows[] = {
    {"Lumivant Sentinel", {1040, 1041, 1042}, {1046, kInstallCaption}, {1113, kUninstallCaption}},
    {"TightVNC", {1043, 1044, 1045}, {1047, kInstallCaption}, {1048, kUninstallCaption}},
    {"PX Controller", {1049, 1050, 1051}, {1052, kInstallCaption}, {1053, kUninstallCaption}},
};

constexpr const char* kInstructionLine =
    "Please click on the 'Install' buttons to install the required utility softwares";
constexpr const char* kNextStepLine =
    "Please click on the 'Next' button to install the optional Lumivant Camera Drivers.\nOr click on the 'Finish' "
    "button to complete the installation.";
constexpr int kNextStepLineId = 1098;
constexpr PageButton kDownload = {1106, kDownloadInstallablesCaption};

}  // namespace

lvDInstallUtilities::lvDInstallUtilities(AppContext& context, std::string title)
    : lvDPropertyPageBase(context, kTemplateId, std::move(title), kHeaderText) {
  pageName = kPageName;
  componentTable.fill(buildComponentRecords(context, rows(), rowSinks_));
}

void lvDInstallUtilities::initControls() {
  body_.addText(kInstructionLine);
  body_.addRows(kPageRows, rowSinks_);
  body_.addBottom(kNextStepLine, kNextStepLineId, kDownload);
}

bool lvDInstallUtilities::OnSetActive() {
  body_.showDownloadButton();
  const bool result = lvDPropertyPageBase::OnSetActive();
  setSheetButtons(PSWIZB_BACK | PSWIZB_NEXT, kCaptionFinish);
  return result;
}

std::span<const ComponentRow> lvDInstallUtilities::rows() { return kRows; }

}  // namespace lv
