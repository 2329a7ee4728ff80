/*
 * Carries the behaviour shared by the optional-component pages. Activation runs in a fixed order:
 * the sheet buttons, the download button, the page's own step before refresh, the base activation,
 * the optional warning, and the page's final step. Each row's buttons act on that row alone, and
 * only after the runtime test on pages that require it.
 */
#include "pages/optional/optional_component_page.h"

#include "actions/optional_page_rules.h"
#include "platform/win_types.h"

namespace lv {

lvDOptionalComponentPage::lvDOptionalComponentPage(AppContext& context, int templateId, WizardPageId page,
                                                   PageConduct conduct, OptionalRules rules)
    : lvDComponentPage(context, templateId, page, conduct), rules_(rules) {}

bool lvDOptionalComponentPage::OnSetActive() {
  applySheetButtons();
  body().showDownloadButton();
  beforeRefresh();
  // The next-step line is fixed: the body shows it from the start.
  const bool result = lvDPropertyPageBase::OnSetActive();
  // The warning comes after the base activation, so it checks the states that the activation has
  // just read.
  if (rules_.stateWarning) {
    if (const char* warning = stateWarning(componentTable)) context().messageBox(warning, win::MB_OK);
  }
  afterActivation();
  return result;
}

void lvDOptionalComponentPage::refreshPageDisplay() {
  lvDComponentPage::refreshPageDisplay();
  body().enableGroupButtons();
}

void lvDOptionalComponentPage::connectRowButtons() {
  body().onInstallClicked([this](int row) { onInstall(row); });
  body().onUninstallClicked([this](int row) { onUninstall(row); });
}

bool lvDOptionalComponentPage::runtimeReady() {
  // A page without needsRuntime passes without calling runtimePrerequisiteMet. The true argument
  // is passed through to that call as given.
  return !rules_.needsRuntime || runtimePrerequisiteMet(context(), true);
}

void lvDOptionalComponentPage::onInstall(int row) {
  // The range starts and ends at the same row, so only the clicked row is installed.
  if (runtimeReady()) runInstallRange(row, row);
}

void lvDOptionalComponentPage::onUninstall(int row) {
  if (runtimeReady()) runUninstallRange(row, row);
}

}  // namespace lv
