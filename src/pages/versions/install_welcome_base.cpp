#include "pages/versions/install_welcome_base.h"

namespace lv {

lvDInstallWelcomeBase::lvDInstallWelcomeBase(AppContext& context)
    : lvDComponentPage(context, kTemplateId, WizardPageId::Welcome,
                       {PSWIZB_NEXT, kCaptionCancel}) {}

}  // namespace lv
