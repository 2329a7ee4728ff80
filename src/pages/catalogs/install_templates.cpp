#include "pages/catalogs/install_templates.h"

namespace lv {

lvDInstallTemplates::lvDInstallTemplates(AppContext& context)
    : lvDComponentPage(context, kTemplateId, WizardPageId::Templates,
                       {.buttons = PSWIZB_BACK | PSWIZB_NEXT, .cancelCaption = kCaptionFinish, .hiddenInExtensionsOnly = true}) {}

}  // namespace lv
