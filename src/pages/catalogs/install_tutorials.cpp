#include "pages/catalogs/install_tutorials.h"

namespace lv {

lvDInstallTutorials::lvDInstallTutorials(AppContext& context)
    : lvDComponentPage(context, kTemplateId, WizardPageId::Tutorials,
                       {.buttons = PSWIZB_BACK | PSWIZB_NEXT, .cancelCaption = kCaptionFinish, .hiddenInExtensionsOnly = true}) {}

}  // namespace lv
