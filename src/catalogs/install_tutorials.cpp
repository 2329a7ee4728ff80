#include "catalogs/install_tutorials.h"

#include "app/frame/wizard_sheet.h"

namespace lv {

lvDInstallTutorials::lvDInstallTutorials(AppContext& context, std::string title)
    : lvDPropertyPageBase(context, kTemplateId, std::move(title), "Lumivant Vision Tutorials") {
  pageName = "Tutorials";
}

bool lvDInstallTutorials::OnSetActive() {
  const bool result = lvDPropertyPageBase::OnSetActive();
  setSheetButtons(PSWIZB_BACK | PSWIZB_NEXT, kCaptionFinish);
  return result;
}

}  // namespace lv
