#include "pages/optional/install_extensions.h"

#include "app/frame/wizard_sheet.h"

namespace lv {

lvDInstallExtensions::lvDInstallExtensions(AppContext& context, std::string title)
    : lvDPropertyPageBase(context, kTemplateId, std::move(title), "Recommended Lumivant Extensions") {
  pageName = "Extensions";
}

bool lvDInstallExtensions::OnSetActive() {
  const bool result = lvDPropertyPageBase::OnSetActive();
  setSheetButtons(PSWIZB_BACK | PSWIZB_NEXT, kCaptionFinish);
  return result;
}

}  // namespace lv
