#include "pages/optional/install_extensions.h"

namespace lv {

namespace {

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

lvDInstallExtensions::lvDInstallExtensions(AppContext& context)
    : lvDComponentPage(context, kTemplateId, WizardPageId::Extensions,
                       {PSWIZB_BACK | PSWIZB_NEXT, kCaptionFinish}) {}

void lvDInstallExtensions::initControls() {
  body().addText(kInstructionLine);
  body().addText(kNote);
  body().addRows(kPageRows, rowSinks());
  body().addBottom(kNextStepLine, kNextStepLineId, kDownload);
}

}  // namespace lv
