/*
 * Page for the two optional modules, IPP and the DER files, plus a Korlib line that shows the
 * library variant in use, its state and a Change button. korlib_ recognises the variant from the
 * IPP row's state after each activation and after IPP is uninstalled, then UpdateData shows the
 * result. Next and Finish are refused while korlib_ reports the variant as not correct.
 */
#include "pages/optional/install_modules.h"

#include <QLabel>
#include <QPushButton>

#include "pages/optional/korlib_version_selection.h"
#include "platform/win_types.h"

namespace lv {

namespace {

constexpr PageRow kPageRows[] = {
    {"IPP", {1138, 1139, 1140}, {1141, kInstallCaption}, {1142, kRemoveCaption}},
    {"Virovo DER Files", {1143, 1144, 1145}, {1146, kInstallCaption}, {1147, kRemoveCaption}},
};
// Index of the IPP row in both kPageRows and componentTable, since its state drives the Korlib
// checks.
constexpr int kIppRow = 0;

constexpr const char* kInstructionLine = "Please click on the 'Install' buttons to add the required Lumivant modules";
constexpr const char* kNextStepLine =
    "Please click on the 'Next' button to install the optional utility softwares.\nOr click on the 'Finish' button "
    "to complete the installation.";
// A non-zero id makes the bottom line a named control rather than fixed text.
constexpr int kNextStepLineId = 1007;
constexpr PageButton kDownload = {1106, "Download Modules"};

constexpr const char* kKorlibGroup = "Korlib Options";
constexpr const char* kKorlibCaption = "Current Korlib.dll version:";
constexpr int kKorlibCaptionId = 1167;
constexpr const char* kChangeCaption = "Change";

// Pixels of the Korlib line: caption, label and state, and the button at
// the right end under the rows' Remove buttons.
constexpr int kCaptionWidth = 150;
constexpr int kLabelWidth = 150;
constexpr int kStateWidth = 110;
// Example: the label starts at left + 156, the state at left + 312, and the state ends at left +
// 422, while the button is placed from the right end.
constexpr int kGap = 6;
constexpr int kLabelHeight = 17;
constexpr int kButtonWidth = 60;
constexpr int kButtonHeight = 20;

}  // namespace

lvDInstallModules::lvDInstallModules(AppContext& context)
    : lvDOptionalComponentPage(context, kTemplateId, WizardPageId::Modules,
                               {PSWIZB_BACK | PSWIZB_NEXT, kCaptionFinish}, {.needsRuntime = true}),
      korlib_(context) {}

void lvDInstallModules::initControls() {
  body().addText(kInstructionLine);
  body().addRows(kPageRows, rowSinks());
  connectRowButtons();

  body().beginGroup(kKorlibGroup);
  const QRect line = body().lineRect();
  // Centres the 17-pixel labels on the group's line by integer division, so a 25-pixel line puts
  // them 4 pixels down.
  const int labelTop = line.top() + (line.height() - kLabelHeight) / 2;
  auto label = [&](const QString& text, int id, int left, int width) {
    auto* l = new QLabel(text, this);
    l->setObjectName(QString::number(id));
    l->setGeometry(left, labelTop, width, kLabelHeight);
    // Widgets added after the page exists are not shown automatically in Qt, so each one is shown
    // here.
    l->show();
    return l;
  };
  int x = line.left();
  label(kKorlibCaption, kKorlibCaptionId, x, kCaptionWidth);
  x += kCaptionWidth + kGap;
  korlibLabel_ = label(QString(), kKorlibLabelId, x, kLabelWidth);
  x += kLabelWidth + kGap;
  korlibState_ = label(QString(), kKorlibStateId, x, kStateWidth);
  auto* change = new QPushButton(kChangeCaption, this);
  change->setObjectName(QString::number(kChangeButtonId));
  change->setAutoDefault(false);
  // QRect::right() is left + width - 1, so the + 1 makes the button's right edge meet the line's
  // right edge.
  change->setGeometry(line.right() + 1 - kButtonWidth, line.top() + (line.height() - kButtonHeight) / 2, kButtonWidth,
                      kButtonHeight);
  change->show();
  connect(change, &QPushButton::clicked, this, [this] { changeKorlibVariant(); });
  body().endGroup();

  // Added after endGroup, so the bottom line sits outside the Korlib group.
  body().addBottom(kNextStepLine, kNextStepLineId, kDownload);
}

// The reference points into the page's component table.
const std::string& lvDInstallModules::ippState() const { return componentTable.record(kIppRow).state(); }

// When saving, or before initControls has made the labels, there is nothing to write. Otherwise
// the variant label and state are copied to the screen.
void lvDInstallModules::UpdateData(bool saveAndValidate) {
  lvDOptionalComponentPage::UpdateData(saveAndValidate);
  if (saveAndValidate || !korlibLabel_) return;
  korlibLabel_->setText(QString::fromStdString(korlib_.korlibVariantLabel));
  korlibState_->setText(QString::fromStdString(korlib_.korlibVariantState));
}

void lvDInstallModules::recogniseKorlibVariant() {
  korlib_.recogniseKorlibVariant(ippState());
  UpdateData(false);
}

// The dialog gets the current variant and whether IPP counts as installed. Any result other than
// OK leaves the variant unchanged.
void lvDInstallModules::changeKorlibVariant() {
  const std::string ipp = ippState();
  DKorlibVersionSelection dialog(context(), korlib_.korlibVariant, nvKorlibOptions::ippInstalled(ipp), this);
  if (dialog.DoModal() != win::IDOK) return;
  korlib_.changeKorlibVariant(dialog.selectedVariant, ipp);
  UpdateData(false);
}

// Only the clicked row is uninstalled. Removing IPP changes the IPP state that the Korlib checks
// read, so the variant is recognised again.
void lvDInstallModules::onUninstall(int row) {
  if (!runtimeReady()) return;
  runUninstallRange(row, row);
  if (row == kIppRow) recogniseKorlibVariant();
}

// On refusal the user is told why before the page stays.
bool lvDInstallModules::korlibAllowsLeaving() {
  if (korlib_.isCorrect()) return true;
  context().messageBox(korlib_text::kWrongVariant, win::MB_OK);
  return false;
}

int lvDInstallModules::OnWizardNext() {
  // Returning -1 keeps the wizard on this page.
  if (!korlibAllowsLeaving()) return -1;
  return lvDOptionalComponentPage::OnWizardNext();
}

// Returning false keeps the wizard open.
bool lvDInstallModules::OnWizardFinish() { return korlibAllowsLeaving(); }

}  // namespace lv
