#include "versions/install_welcome_base.h"

#include "app/frame/wizard_sheet.h"

namespace lv {

lvDInstallWelcomeBase::lvDInstallWelcomeBase(AppContext& context, std::string title)
    : lvDPropertyPageBase(context, kTemplateId, std::move(title), "Welcome to Lumivant Vision Software System Management") {
  pageName = "Welcome";
}

bool lvDInstallWelcomeBase::OnSetActive() {
  const bool result = lvDPropertyPageBase::OnSetActive();
  setSheetButtons(PSWIZB_NEXT, kCaptionCancel);
  return result;
}

}  // namespace lv
