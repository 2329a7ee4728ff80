#include "pages/optional/install_utilities.h"

#include "app/frame/wizard_sheet.h"

namespace lv {

lvDInstallUtilities::lvDInstallUtilities(AppContext& context, std::string title)
    : lvDPropertyPageBase(context, kTemplateId, std::move(title), "Optional Utility Software") {
  pageName = "Utilities";
}

bool lvDInstallUtilities::OnSetActive() {
  const bool result = lvDPropertyPageBase::OnSetActive();
  setSheetButtons(PSWIZB_BACK | PSWIZB_NEXT, kCaptionFinish);
  return result;
}

}  // namespace lv
