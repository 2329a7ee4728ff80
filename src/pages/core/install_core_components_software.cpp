#include "pages/core/install_core_components_software.h"

#include "app/frame/wizard_sheet.h"
#include "pages/core/core_component_rows.h"

namespace lv {

namespace {
constexpr const char* kHeading = "Core Components";
constexpr const char* kBottomLine =
    "Please install correct versions of all the Lumivant Vision Software core components by clicking on the "
    "'Install' buttons,\nThen click on the 'Next' button to proceed.";
}  // namespace

lvDInstallCoreComponentsSoftware::lvDInstallCoreComponentsSoftware(AppContext& context, std::string title)
    : lvDPropertyPageBase(context, kTemplateId, std::move(title), kHeaderText) {
  pageName = kPageName;
  componentTable.fill(buildComponentRecords(context, rows(), rowSinks_));
}

void lvDInstallCoreComponentsSoftware::initControls() {
  layoutCoreComponentBody(body_, rowSinks_, kHeading, true, kBottomLine, 0);
}

bool lvDInstallCoreComponentsSoftware::OnSetActive() {
  body_.showDownloadButton();
  const bool result = lvDPropertyPageBase::OnSetActive();
  setSheetButtons(PSWIZB_BACK | PSWIZB_NEXT);
  return result;
}

std::span<const ComponentRow> lvDInstallCoreComponentsSoftware::rows() { return coreComponentRows(); }

}  // namespace lv
