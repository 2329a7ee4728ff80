#include "pages/core/install_core_components_software_status.h"

#include "pages/core/core_component_layout.h"

namespace lv {

namespace {

constexpr const char* kHeading = "Core Components Installation Status";

}  // namespace

lvDInstallCoreComponentsSoftwareStatus::lvDInstallCoreComponentsSoftwareStatus(AppContext& context)
    : lvDComponentPage(context, kTemplateId, WizardPageId::CoreComponentsStatus,
                       {.buttons = PSWIZB_BACK | PSWIZB_NEXT, .cancelCaption = kCaptionCancel, .nextOnlyWhenInstalled = true, .skippedWhenInstalled = true, .hiddenInExtensionsOnly = true}) {}

void lvDInstallCoreComponentsSoftwareStatus::initControls() {
  layoutCoreComponentBody(body(), rowSinks(), kHeading, false, "", kStatusMessageId);
}

}  // namespace lv
