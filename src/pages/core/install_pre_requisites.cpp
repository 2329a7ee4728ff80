/*
 * The prerequisites install page (template 136) shows the prerequisite rows and lets each row be
 * uninstalled. It enables the row buttons again after every refresh and, on Next, installs records
 * 0 to 3 before the base moves on. It has skippedWhenInstalled set, and its Cancel button keeps
 * the Cancel caption.
 */
#include "pages/core/install_pre_requisites.h"

#include "pages/core/prerequisite_layout.h"

namespace lv {

namespace {

constexpr const char* kBottomLine =
    "Please click on the 'Next' button to install the Lumivant pre-requisite components";
constexpr int kFirstRecord = 0;
// The range is inclusive, since a single row is passed as (row, row), so four records are
// installed.
constexpr int kLastRecord = 3;

}  // namespace

lvDInstallPreRequisites::lvDInstallPreRequisites(AppContext& context)
    : lvDComponentPage(context, kTemplateId, WizardPageId::Prerequisites,
                       {.buttons = PSWIZB_BACK | PSWIZB_NEXT,
                        .cancelCaption = kCaptionCancel,
                        .skippedWhenInstalled = true}) {}

void lvDInstallPreRequisites::initControls() {
  layoutPrerequisiteBody(body(), rowSinks(), kBottomLine, 0);
  // There is no Install handler: installing happens only on Next.
  body().onUninstallClicked([this](int row) { runUninstallRange(row, row); });
}

void lvDInstallPreRequisites::refreshPageDisplay() {
  lvDComponentPage::refreshPageDisplay();
  body().enableRowButtons();
}

int lvDInstallPreRequisites::OnWizardNext() {
  // The outcome is not checked here; the base's Next runs whatever the result was.
  runInstallRange(kFirstRecord, kLastRecord);
  return lvDComponentPage::OnWizardNext();
}

}  // namespace lv
