/*
 * The wizard's last page, with one camera driver row that has Install and Remove buttons. Only
 * Back is offered, next to the Finish caption, and the page asks for the runtime before it acts.
 */
#include "pages/optional/install_camera_drivers.h"

namespace lv {

namespace {

constexpr PageRow kPageRows[] = {
    {"Shared Memory Camera Driver", {1143, 1144, 1145}, {1146, kInstallCaption}, {1147, kRemoveCaption}},
};

constexpr const char* kInstructionLine = "Please click on the 'Install' buttons to add the required camera drivers";
// The last page of the wizard: its line is fixed.
constexpr const char* kBottomLine = "Please click on the 'Finish' button to exit.";
constexpr PageButton kDownload = {1106, "Download Camera Drivers"};

}  // namespace

lvDInstallCameraDrivers::lvDInstallCameraDrivers(AppContext& context)
    : lvDOptionalComponentPage(context, kTemplateId, WizardPageId::CameraDrivers, {PSWIZB_BACK, kCaptionFinish},
                               {.needsRuntime = true}) {}

// Row buttons are connected only after addRows has created them. The bottom line uses id 0, so it
// is fixed text.
void lvDInstallCameraDrivers::initControls() {
  body().addText(kInstructionLine);
  body().addRows(kPageRows, rowSinks());
  connectRowButtons();
  body().addBottom(kBottomLine, 0, kDownload);
}

}  // namespace lv
