#include "pages/core/install_pre_requisites_status.h"

#include "app/frame/wizard_sheet.h"

namespace lv {

lvDInstallPreRequisitesStatus::lvDInstallPreRequisitesStatus(AppContext& context, std::string title)
    : lvDPropertyPageBase(context, kTemplateId, std::move(title), "Prerequisite Installation Status") {
  pageName = "Prerequisites";
}

bool lvDInstallPreRequisitesStatus::OnSetActive() {
  // Next only once every component of the page is installed and healthy.
  lvDPropertyPageBase::OnSetActive();
  setSheetButtons(lastRefreshResult() > 0 ? (PSWIZB_BACK | PSWIZB_NEXT) : PSWIZB_BACK, kCaptionCancel);
  return true;
}

}  // namespace lv
