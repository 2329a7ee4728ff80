#include "catalogs/install_templates.h"

#include "app/frame/wizard_sheet.h"

namespace lv {

lvDInstallTemplates::lvDInstallTemplates(AppContext& context, std::string title)
    : lvDPropertyPageBase(context, kTemplateId, std::move(title), "Templates") {
  pageName = "Templates";
}

bool lvDInstallTemplates::OnSetActive() {
  const bool result = lvDPropertyPageBase::OnSetActive();
  setSheetButtons(PSWIZB_BACK | PSWIZB_NEXT, kCaptionFinish);
  return result;
}

}  // namespace lv
