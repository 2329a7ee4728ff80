#include "pages/core/install_pre_requisites_status.h"

#include "pages/core/prerequisite_layout.h"

namespace lv {

lvDInstallPreRequisitesStatus::lvDInstallPreRequisitesStatus(AppContext& context)
    : lvDComponentPage(context, kTemplateId, WizardPageId::PrerequisitesStatus,
                       {.buttons = PSWIZB_BACK | PSWIZB_NEXT, .cancelCaption = kCaptionCancel, .nextOnlyWhenInstalled = true}) {}

void lvDInstallPreRequisitesStatus::initControls() {
  layoutPrerequisiteBody(body(), rowSinks(), "", kStatusMessageId);
}

}  // namespace lv
