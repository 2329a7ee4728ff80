#include "pages/catalogs/install_demo_profiles.h"

namespace lv {

lvDInstallDemoProfiles::lvDInstallDemoProfiles(AppContext& context)
    : lvDComponentPage(context, kTemplateId, WizardPageId::DemoProfiles,
                       {.buttons = PSWIZB_BACK | PSWIZB_NEXT, .cancelCaption = kCaptionFinish, .hiddenInExtensionsOnly = true}) {}

}  // namespace lv
