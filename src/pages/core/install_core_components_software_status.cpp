#include "pages/core/install_core_components_software_status.h"

#include "app/frame/wizard_sheet.h"

namespace lv {

lvDInstallCoreComponentsSoftwareStatus::lvDInstallCoreComponentsSoftwareStatus(AppContext& context, std::string title)
    : lvDPropertyPageBase(context, kTemplateId, std::move(title), "Core Component Installation Status") {
  pageName = "CoreComponents";
}

bool lvDInstallCoreComponentsSoftwareStatus::OnSetActive() {
  // Next only once every component of the page is installed and healthy.
  lvDPropertyPageBase::OnSetActive();
  setSheetButtons(lastRefreshResult() > 0 ? (PSWIZB_BACK | PSWIZB_NEXT) : PSWIZB_BACK, kCaptionCancel);
  return true;
}

}  // namespace lv
