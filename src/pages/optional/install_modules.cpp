#include "pages/optional/install_modules.h"

#include "app/frame/wizard_sheet.h"

namespace lv {

lvDInstallModules::lvDInstallModules(AppContext& context, std::string title)
    : lvDPropertyPageBase(context, kTemplateId, std::move(title), "Optional Lumivant Modules") {
  pageName = "Modules";
}

bool lvDInstallModules::OnSetActive() {
  const bool result = lvDPropertyPageBase::OnSetActive();
  setSheetButtons(PSWIZB_BACK | PSWIZB_NEXT, kCaptionFinish);
  return result;
}

}  // namespace lv
