#include "pages/core/install_core_components_software_status.h"

#include "app/frame/wizard_sheet.h"
#include "pages/core/core_component_rows.h"

namespace lv {

namespace {
constexpr const char* kHeading = "Core Components Installation Status";
}  // namespace

lvDInstallCoreComponentsSoftwareStatus::lvDInstallCoreComponentsSoftwareStatus(AppContext& context, std::string title)
    : lvDPropertyPageBase(context, kTemplateId, std::move(title), kHeaderText) {
  pageName = kPageName;
  componentTable.fill(buildComponentRecords(context, rows(), rowSinks_));
}

void lvDInstallCoreComponentsSoftwareStatus::initControls() {
  layoutCoreComponentBody(body_, rowSinks_, kHeading, false, "", kStatusMessageId);
}

bool lvDInstallCoreComponentsSoftwareStatus::OnSetActive() {
  // Next only once every component of the page is installed and healthy.
  body_.showDownloadButton();
  lvDPropertyPageBase::OnSetActive();
  setSheetButtons(lastRefreshResult() > 0 ? (PSWIZB_BACK | PSWIZB_NEXT) : PSWIZB_BACK, kCaptionCancel);
  return true;
}

std::span<const ComponentRow> lvDInstallCoreComponentsSoftwareStatus::rows() { return coreComponentRows(); }

}  // namespace lv
