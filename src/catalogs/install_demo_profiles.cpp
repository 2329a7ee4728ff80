#include "catalogs/install_demo_profiles.h"

#include "app/frame/wizard_sheet.h"

namespace lv {

lvDInstallDemoProfiles::lvDInstallDemoProfiles(AppContext& context, std::string title)
    : lvDPropertyPageBase(context, kTemplateId, std::move(title), "Lumivant Vision Demo Profiles") {
  pageName = "DemoProfiles";
}

bool lvDInstallDemoProfiles::OnSetActive() {
  const bool result = lvDPropertyPageBase::OnSetActive();
  setSheetButtons(PSWIZB_BACK | PSWIZB_NEXT, kCaptionFinish);
  return result;
}

}  // namespace lv
