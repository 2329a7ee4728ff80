#include "pages/core/install_pre_requisites.h"

#include "app/frame/wizard_sheet.h"
#include "pages/core/prerequisite_rows.h"

namespace lv {

namespace {
constexpr const char* kBottomLine =
    "Please click on the 'Next' button to install the Lumivant pre-requisite components";
}  // namespace

lvDInstallPreRequisites::lvDInstallPreRequisites(AppContext& context, std::string title)
    : lvDPropertyPageBase(context, kTemplateId, std::move(title), kHeaderText) {
  pageName = kPageName;
  componentTable.fill(buildComponentRecords(context, rows(), rowSinks_));
}

void lvDInstallPreRequisites::initControls() { layoutPrerequisiteBody(body_, rowSinks_, kBottomLine, 0); }

bool lvDInstallPreRequisites::OnSetActive() {
  body_.showDownloadButton();
  const bool result = lvDPropertyPageBase::OnSetActive();
  setSheetButtons(PSWIZB_BACK | PSWIZB_NEXT, kCaptionCancel);
  return result;
}

std::span<const ComponentRow> lvDInstallPreRequisites::rows() { return prerequisiteRows(); }

}  // namespace lv
