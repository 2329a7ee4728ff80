/*
 * The core components status page (template 139) lays out the core rows without Install buttons
 * and with an empty status line. The shared status page fills that line with one of the two texts,
 * depending on health. The page has skippedWhenInstalled and hiddenInExtensionsOnly set, and its
 * buttons come from the health check.
 */
#include "pages/core/install_core_components_software_status.h"

#include "pages/core/core_component_layout.h"

namespace lv {

namespace {

constexpr const char* kHeading = "Core Components Installation Status";
// The healthy text, the unhealthy text, and Finish as Cancel's caption while healthy.
constexpr StatusTexts kStatusTexts = {
    "Core components are installed successfully. Please click on the 'Next' button to proceed, or on the "
    "'Finish' button to complete the installation.",
    "Core components are not installed successfully. Please click on the 'Back' button to try again",
    kCaptionFinish,
};

}  // namespace

// No fixed buttons: the status page posts Back and Next, or Back alone, depending on health.
lvDInstallCoreComponentsSoftwareStatus::lvDInstallCoreComponentsSoftwareStatus(AppContext& context)
    : lvDComponentStatusPage(context, kTemplateId, WizardPageId::CoreComponentsStatus,
                             {.buttons = std::nullopt, .skippedWhenInstalled = true, .hiddenInExtensionsOnly = true},
                             kStatusTexts) {}

QLabel* lvDInstallCoreComponentsSoftwareStatus::layoutBody() {
  // An empty bottom line under control kStatusMessageId becomes the status line.
  return layoutCoreComponentBody(body(), rowSinks(), kHeading, false, "", kStatusMessageId);
}

}  // namespace lv
