#include "pages/core/install_summary_lumivant.h"

namespace lv {

lvDInstallSummaryLumivant::lvDInstallSummaryLumivant(AppContext& context)
    : lvDComponentPage(context, kTemplateId, WizardPageId::Complete,
                       {PSWIZB_BACK | PSWIZB_NEXT, kCaptionFinish}) {}

}  // namespace lv
