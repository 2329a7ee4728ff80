/*
 * The shared welcome page: it sets its template, title, header text and page name, offers only
 * Next with the Cancel caption once active, and lists no component rows.
 */
#include "versions/install_welcome_base.h"

#include "app/frame/wizard_sheet.h"

namespace lv {

lvDInstallWelcomeBase::lvDInstallWelcomeBase(AppContext& context, std::string title)
    : lvDPropertyPageBase(context, kTemplateId, std::move(title), kHeaderText) {
  pageName = kPageName;
}

bool lvDInstallWelcomeBase::OnSetActive() {
  const bool result = lvDPropertyPageBase::OnSetActive();
  setSheetButtons(PSWIZB_NEXT, kCaptionCancel);
  return result;
}

std::span<const ComponentRow> lvDInstallWelcomeBase::rows() { return {}; }

}  // namespace lv
