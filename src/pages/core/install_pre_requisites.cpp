#include "pages/core/install_pre_requisites.h"

#include "app/frame/wizard_sheet.h"

namespace lv {

lvDInstallPreRequisites::lvDInstallPreRequisites(AppContext& context, std::string title)
    : lvDPropertyPageBase(context, kTemplateId, std::move(title), "Prerequisite Installation") {
  pageName = "Prerequisites";
}

bool lvDInstallPreRequisites::OnSetActive() {
  const bool result = lvDPropertyPageBase::OnSetActive();
  setSheetButtons(PSWIZB_BACK | PSWIZB_NEXT, kCaptionCancel);
  return result;
}

}  // namespace lv
