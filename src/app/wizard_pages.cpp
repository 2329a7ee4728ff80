/*
 * Lists the fifteen wizard pages as plain data taken from each page class's static kHeaderText,
 * kPageName and rows(), without creating any page object.
 */
#include "app/wizard_pages.h"

#include "catalogs/install_demo_profiles.h"
#include "catalogs/install_lumivant_resources_dynamic.h"
#include "catalogs/install_templates.h"
#include "catalogs/install_tutorials.h"
#include "pages/core/install_core_components_software.h"
#include "pages/core/install_core_components_software_status.h"
#include "pages/core/install_pre_requisites.h"
#include "pages/core/install_pre_requisites_status.h"
#include "pages/core/install_summary_lumivant.h"
#include "pages/optional/install_camera_drivers.h"
#include "pages/optional/install_extensions.h"
#include "pages/optional/install_modules.h"
#include "pages/optional/install_release_notes.h"
#include "pages/optional/install_utilities.h"
#include "versions/install_welcome_base.h"

namespace lv {

namespace {
// Compiles only for page types that provide those three static members.
template <typename Page>
WizardPageInfo info() {
  return {Page::kHeaderText, Page::kPageName, Page::rows()};
}
}  // namespace

// The order matches the order in which the sheet adds its pages to the stack, so entry i describes
// the sheet's page i.
std::vector<WizardPageInfo> wizardPages() {
  return {info<lvDInstallWelcomeBase>(),
          info<lvDInstallReleaseNotes>(),
          info<lvDInstallLumivantResourcesDynamic>(),
          info<lvDInstallPreRequisites>(),
          info<lvDInstallPreRequisitesStatus>(),
          info<lvDInstallCoreComponentsSoftware>(),
          info<lvDInstallCoreComponentsSoftwareStatus>(),
          info<lvDInstallExtensions>(),
          info<lvDInstallDemoProfiles>(),
          info<lvDInstallTemplates>(),
          info<lvDInstallTutorials>(),
          info<lvDInstallSummaryLumivant>(),
          info<lvDInstallModules>(),
          info<lvDInstallUtilities>(),
          info<lvDInstallCameraDrivers>()};
}

}  // namespace lv
