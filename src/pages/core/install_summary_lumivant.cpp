#include "pages/core/install_summary_lumivant.h"

#include "app/frame/wizard_sheet.h"

namespace lv {

lvDInstallSummaryLumivant::lvDInstallSummaryLumivant(AppContext& context, std::string title)
    : lvDPropertyPageBase(context, kTemplateId, std::move(title), kHeaderText) {
  pageName = kPageName;
}

bool lvDInstallSummaryLumivant::OnSetActive() {
  const bool result = lvDPropertyPageBase::OnSetActive();
  setSheetButtons(PSWIZB_BACK | PSWIZB_NEXT, kCaptionFinish);
  return result;
}

std::span<const ComponentRow> lvDInstallSummaryLumivant::rows() { return {}; }

}  // namespace lv
