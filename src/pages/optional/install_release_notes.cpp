#include "pages/optional/install_release_notes.h"

namespace lv {

lvDInstallReleaseNotes::lvDInstallReleaseNotes(AppContext& context)
    : lvDComponentPage(context, kTemplateId, WizardPageId::Readme,
                       {PSWIZB_BACK | PSWIZB_NEXT}) {}

}  // namespace lv
