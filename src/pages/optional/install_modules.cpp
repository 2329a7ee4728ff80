#include "pages/optional/install_modules.h"

namespace lv {

namespace {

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

lvDInstallModules::lvDInstallModules(AppContext& context)
    : lvDComponentPage(context, kTemplateId, WizardPageId::Modules,
                       {PSWIZB_BACK | PSWIZB_NEXT, kCaptionFinish}) {}

void lvDInstallModules::initControls() {
  body().addText(kInstructionLine);
  body().addRows(kPageRows, rowSinks());
  body().addBottom(kNextStepLine, kNextStepLineId, kDownload);
}

}  // namespace lv
