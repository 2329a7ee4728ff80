#include "pages/core/install_pre_requisites_status.h"

#include "app/frame/wizard_sheet.h"
#include "pages/core/prerequisite_rows.h"

namespace lv {

lvDInstallPreRequisitesStatus::lvDInstallPreRequisitesStatus(AppContext& context, std::string title)
    : lvDPropertyPageBase(context, kTemplateId, std::move(title), "Prerequisite Installation Status") {
  pageName = "Prerequisites";
  componentTable.fill(buildComponentRecords(context, prerequisiteRows(), rowSinks_));
}

void lvDInstallPreRequisitesStatus::initControls() {
  layoutPrerequisiteBody(body_, rowSinks_, "", kStatusMessageId);
}

bool lvDInstallPreRequisitesStatus::OnSetActive() {
  // Next only once every component of the page is installed and healthy.
  body_.showDownloadButton();
  lvDPropertyPageBase::OnSetActive();
  setSheetButtons(lastRefreshResult() > 0 ? (PSWIZB_BACK | PSWIZB_NEXT) : PSWIZB_BACK, kCaptionCancel);
  return true;
}

}  // namespace lv
