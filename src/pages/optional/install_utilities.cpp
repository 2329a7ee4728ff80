/*
 * Builds the utilities page from a fixed table of three rows; activation, the row buttons and the
 * broken-row warning come from the optional-page base. initControls adds the instruction line,
 * lays out the rows, wires their buttons and then adds the bottom line with its download button.
 */
#include "pages/optional/install_utilities.h"

namespace lv {

namespace {

// Each row gives its name, three control ids, and then its Install and Uninstall buttons as id and
// caption.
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

lvDInstallUtilities::lvDInstallUtilities(AppContext& context)
    : lvDOptionalComponentPage(context, kTemplateId, WizardPageId::Utilities, {PSWIZB_BACK | PSWIZB_NEXT, kCaptionFinish},
                               {.stateWarning = true}) {}

void lvDInstallUtilities::initControls() {
  body().addText(kInstructionLine);
  body().addRows(kPageRows, rowSinks());
  // This must follow addRows, because it wires the buttons that addRows has just laid out.
  connectRowButtons();
  body().addBottom(kNextStepLine, kNextStepLineId, kDownload);
}

}  // namespace lv
