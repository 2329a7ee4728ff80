#include "pages/core/install_core_components_software.h"

#include "app/frame/wizard_sheet.h"

namespace lv {

lvDInstallCoreComponentsSoftware::lvDInstallCoreComponentsSoftware(AppContext& context, std::string title)
    : lvDPropertyPageBase(context, kTemplateId, std::move(title), "Core Component Installation") {
  pageName = "CoreComponents";
}

bool lvDInstallCoreComponentsSoftware::OnSetActive() {
  const bool result = lvDPropertyPageBase::OnSetActive();
  setSheetButtons(PSWIZB_BACK | PSWIZB_NEXT);
  return result;
}

}  // namespace lv
