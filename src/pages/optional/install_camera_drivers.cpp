#include "pages/optional/install_camera_drivers.h"

#include "app/frame/wizard_sheet.h"
#include "engine/download_server.h"

namespace lv {

namespace {

constexpr ComponentRow kRows[] = {
    {"Shared Memory Camera Driver", download_server::kCameraDriversPath, "MemCamClient-1.0.0.5.zip", "",
     "_LumivantInstallData\\CameraDrivers", false, kInstallerSizeHint, false, "Optional Camera Drivers"},
};

constexpr PageRow kPageRows[] = {
    {"Shared Memory Camera Driver", {1143, 1144, 1145}, {1146, kInstallCaption}, {1147, kRemoveCaption}},
};

constexpr const char* kInstructionLine = "Please click on the 'Install' buttons to add the required camera drivers";
// The last page of the wizard: its line is fixed.
constexpr const char* kBottomLine = "Please click on the 'Finish' button to exit.";
constexpr PageButton kDownload = {1106, "Download Camera Drivers"};

}  // namespace

lvDInstallCameraDrivers::lvDInstallCameraDrivers(AppContext& context, std::string title)
    : lvDPropertyPageBase(context, kTemplateId, std::move(title), kHeaderText) {
  pageName = kPageName;
  componentTable.fill(buildComponentRecords(context, rows(), rowSinks_));
}

void lvDInstallCameraDrivers::initControls() {
  body_.addText(kInstructionLine);
  body_.addRows(kPageRows, rowSinks_);
  body_.addBottom(kBottomLine, 0, kDownload);
}

bool lvDInstallCameraDrivers::OnSetActive() {
  body_.showDownloadButton();
  const bool result = lvDPropertyPageBase::OnSetActive();
  setSheetButtons(PSWIZB_BACK, kCaptionFinish);
  return result;
}

std::span<const ComponentRow> lvDInstallCameraDrivers::rows() { return kRows; }

}  // namespace lv
