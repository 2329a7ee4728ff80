/*
 * Page that installs or uninstalls extension groups. Each group's buttons call onInstall or
 * onUninstall with a row, extensionGroupOfRow maps that row to a group, and the extension rules
 * then run the group through GuardedBatches, which routes every batch into the page's own run
 * wrappers. A row with no group does nothing.
 */
#include "pages/optional/install_extensions.h"

#include "actions/extension_rules.h"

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
// A non-zero id makes the bottom line a named control rather than fixed text.
constexpr int kNextStepLineId = 1007;
constexpr PageButton kDownload = {1106, kDownloadInstallablesCaption};

// The rules' runs go through the page's guarded wrappers.
class GuardedBatches : public ExtensionBatches {
 public:
  // Holds only a reference to the page and lives on the stack for the length of one onInstall or
  // onUninstall call.
  explicit GuardedBatches(lvDPropertyPageBase& page) : page_(page) {}
  int installRange(int first, int last) override { return page_.runInstallRange(first, last); }
  // The selection is exactly five row indices, which are passed on unchanged.
  int installSelection(const int (&rows)[5]) override { return page_.runInstallSelection(rows); }
  int uninstallRange(int first, int last) override { return page_.runUninstallRange(first, last); }
  // Reads the row's current state string from the page's component table.
  std::string stateOf(int row) const override { return page_.componentTable.record(row).state(); }

 private:
  lvDPropertyPageBase& page_;
};

}  // namespace

// Back and Next are enabled beside the Finish caption, and the page is built with stateWarning
// set.
lvDInstallExtensions::lvDInstallExtensions(AppContext& context)
    : lvDOptionalComponentPage(context, kTemplateId, WizardPageId::Extensions, {PSWIZB_BACK | PSWIZB_NEXT, kCaptionFinish},
                               {.stateWarning = true}) {}

// The two lines of text go above the rows, in the order they are added.
void lvDInstallExtensions::initControls() {
  body().addText(kInstructionLine);
  body().addText(kNote);
  body().addRows(kPageRows, rowSinks());
  connectRowButtons();
  body().addBottom(kNextStepLine, kNextStepLineId, kDownload);
}

}  // namespace lv

namespace lv {

void lvDInstallExtensions::beforeRefresh() { pythonDllStep(context(), false); }

// A new adapter is made for each click. If the row belongs to no group, nothing runs.
void lvDInstallExtensions::onInstall(int row) {
  GuardedBatches batches(*this);
  if (const ExtensionGroup* group = extensionGroupOfRow(row)) installExtensionGroup(context(), *group, batches);
}

void lvDInstallExtensions::onUninstall(int row) {
  GuardedBatches batches(*this);
  if (const ExtensionGroup* group = extensionGroupOfRow(row)) uninstallExtensionGroup(context(), *group, batches);
}

}  // namespace lv
