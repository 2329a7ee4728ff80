/*
 * The prerequisites status page (template 137) uses the prerequisite layout with an empty status
 * line. The shared status page fills that line with its healthy or unhealthy text.
 */
#include "pages/core/install_pre_requisites_status.h"

#include "pages/core/prerequisite_layout.h"

namespace lv {

namespace {

// With no healthy caption given, Cancel's caption is left as it is.
constexpr StatusTexts kStatusTexts = {
    "Please click on the 'Next' button to proceed",
    "Pre-requisites are not installed successfully. Please click on the 'Back' button to try again",
};

}  // namespace

lvDInstallPreRequisitesStatus::lvDInstallPreRequisitesStatus(AppContext& context)
    : lvDComponentStatusPage(context, kTemplateId, WizardPageId::PrerequisitesStatus, {.buttons = std::nullopt},
                             kStatusTexts) {}

QLabel* lvDInstallPreRequisitesStatus::layoutBody() {
  // An empty bottom line under kStatusMessageId, returned as the status line.
  return layoutPrerequisiteBody(body(), rowSinks(), "", kStatusMessageId);
}

}  // namespace lv
