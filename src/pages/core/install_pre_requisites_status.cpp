#include "pages/core/install_pre_requisites_status.h"

#include "app/frame/wizard_sheet.h"
#include "pages/core/prerequisite_rows.h"

namespace lv {

lvDInstallPreRequisitesStatus::lvDInstallPreRequisitesStatus(AppContext& context, std::string title)
    : lvDPropertyPageBase(context, kTemplateId, std::move(title), kHeaderText) {
  pageName = kPageName;
  componentTable.fill(buildComponentRecords(context, rows(), rowSinks_));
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

std::span<const ComponentRow> lvDInstallPreRequisitesStatus::rows() { return prerequisiteRows(); }

}  // namespace lv
