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
  unsigned buttons = conduct_.buttons;
  if (conduct_.nextOnlyWhenInstalled && lastRefreshResult() <= 0) buttons &= ~PSWIZB_NEXT;
  setSheetButtons(buttons, conduct_.cancelCaption);
  return result;
}

bool lvDComponentPage::isPageSkipped() {
  return conduct_.skippedWhenInstalled && batch().refreshStates(componentTable) > 0;
}

}  // namespace lv
