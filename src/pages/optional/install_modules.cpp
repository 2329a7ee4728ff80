#include "pages/optional/install_modules.h"

#include "app/frame/wizard_sheet.h"
#include "engine/download_server.h"

namespace lv {

namespace {

constexpr const char* kCacheFolder = "_LumivantInstallData\\Modules";
constexpr const char* kCategory = "Optional Lumivant Modules";

// The Virovo DER archive lives on the vendor's second host.
constexpr ComponentRow kRows[] = {
    {"Lumivant 9.3.0.524 IPP", download_server::kIppModulesPath, "Lumivant_9.3.0.524_IPP.zip", "", kCacheFolder,
     false, kInstallerSizeHint, false, kCategory},
    {"Virovo DER 1.0.0.3 Files", download_server::kVirovoDerPath, "bionicapi-1.0.0.3.zip", "", kCacheFolder, false,
     kInstallerSizeHint, false, kCategory, ServerHost::second},
};

constexpr PageRow kPageRows[] = {
    {"IPP", {1138, 1139, 1140}, {1141, kInstallCaption}, {1142, kRemoveCaption}},
    {"Virovo DER Files", {1143, 1144, 1145}, {1146, kInstallCaption}, {1147, kRemoveCaption}},
};

constexpr const char* kInstructionLine = "Please click on the 'Install' buttons to add the required Lumivant modules";
constexpr const char* kNextStepLine =
    "Please click on the 'Next' button to install the optional utility softwares.\nOr click on the 'Finish' button "
    "to complete the installation.";
constexpr int kNextStepLineId = 1007;
constexpr PageButton kDownload = {1106, "Download Modules"};

}  // namespace

lvDInstallModules::lvDInstallModules(AppContext& context, std::string title)
    : lvDPropertyPageBase(context, kTemplateId, std::move(title), kHeaderText) {
  pageName = kPageName;
  componentTable.fill(buildComponentRecords(context, rows(), rowSinks_));
}

void lvDInstallModules::initControls() {
  body_.addText(kInstructionLine);
  body_.addRows(kPageRows, rowSinks_);
  body_.addBottom(kNextStepLine, kNextStepLineId, kDownload);
}

bool lvDInstallModules::OnSetActive() {
  body_.showDownloadButton();
  const bool result = lvDPropertyPageBase::OnSetActive();
  setSheetButtons(PSWIZB_BACK | PSWIZB_NEXT, kCaptionFinish);
  return result;
}

std::span<const ComponentRow> lvDInstallModules::rows() { return kRows; }

}  // namespace lv
