/*
 * Builds a wizard page from its entry in the wizard's page list, which supplies its title, header
 * text, name and component records. Activation shows or hides the download button, runs the base
 * activation, then sets the sheet's buttons, so the conduct's buttons are the last ones set.
 */
#include "frame/component_page.h"

namespace lv {

lvDComponentPage::lvDComponentPage(AppContext& context, int templateId, WizardPageId page, PageConduct conduct)
    : lvDPropertyPageBase(context, templateId, wizardPageTitle(wizardPage(page)), wizardPage(page).headerText),
      page_(page), conduct_(conduct) {
  const WizardPageInfo& info = wizardPage(page);
  pageName = info.pageName;
  componentTable.fill(buildComponentRecords(context, info.rows, rowSinks_));
}

bool lvDComponentPage::OnSetActive() {
  body_.showDownloadButton();
  const bool result = lvDPropertyPageBase::OnSetActive();
  applySheetButtons();
  return result;
}

void lvDComponentPage::applySheetButtons() {
  if (conduct_.buttons) setSheetButtons(*conduct_.buttons, conduct_.cancelCaption);
}

int lvDComponentPage::postButtonsByHealth(const char* healthyCaption, const char* unhealthyCaption) {
  const int result = batch().refreshStates(componentTable);
  if (result > 0)
    setSheetButtons(PSWIZB_BACK | PSWIZB_NEXT, healthyCaption);
  else
    setSheetButtons(PSWIZB_BACK, unhealthyCaption);
  return result;
}

bool lvDComponentPage::isPageSkipped() {
  // The conduct is tested first, so the batch refreshes the states only for pages that may be
  // skipped.
  return conduct_.skippedWhenInstalled && batch().refreshStates(componentTable) > 0;
}

}  // namespace lv
