/*
 * The core components install page (template 151) lays out the two core products with their
 * buttons and installs or uninstalls one row per click. After each click and each activation it
 * posts Next and the Cancel caption according to the components' health. On Next it offers to
 * import older data before the base moves on.
 */
#include "pages/core/install_core_components_software.h"

#include "pages/core/core_component_layout.h"
#include "pages/import/import_lumivant_data.h"

namespace lv {

namespace {

constexpr const char* kHeading = "Core Components";
constexpr const char* kBottomLine =
    "Please install correct versions of all the Lumivant Vision Software core components by clicking on the "
    "'Install' buttons,\nThen click on the 'Next' button to proceed.";

}  // namespace

// No Cancel caption is set here; updateWizardButtons sets it on every activation.
lvDInstallCoreComponentsSoftware::lvDInstallCoreComponentsSoftware(AppContext& context)
    : lvDComponentPage(context, kTemplateId, WizardPageId::CoreComponents,
                       {.buttons = PSWIZB_BACK | PSWIZB_NEXT, .hiddenInExtensionsOnly = true}) {}

void lvDInstallCoreComponentsSoftware::initControls() {
  // A bottom line id of 0 keeps the line a fixed text; the returned label is not needed here.
  layoutCoreComponentBody(body(), rowSinks(), kHeading, true, kBottomLine, 0);
  body().onInstallClicked([this](int row) {
    // A single row is passed as a range of one record. The buttons are posted again because that
    // row's health may have changed.
    runInstallRange(row, row);
    updateWizardButtons();
  });
  body().onUninstallClicked([this](int row) {
    runUninstallRange(row, row);
    updateWizardButtons();
  });
}

bool lvDInstallCoreComponentsSoftware::OnSetActive() {
  // The base activation runs first, so the buttons posted by health override any it sets.
  const bool result = lvDComponentPage::OnSetActive();
  updateWizardButtons();
  return result;
}

// Cancel reads Finish while the components are healthy and Cancel otherwise; the returned value is
// not needed here.
void lvDInstallCoreComponentsSoftware::updateWizardButtons() { postButtonsByHealth(kCaptionFinish, kCaptionCancel); }

void lvDInstallCoreComponentsSoftware::refreshPageDisplay() {
  lvDComponentPage::refreshPageDisplay();
  // The row buttons are enabled again after every base refresh.
  body().enableRowButtons();
}

int lvDInstallCoreComponentsSoftware::OnWizardNext() {
  offerDataImport();
  // The import runs first, so any import is done before the wizard leaves the page.
  return lvDComponentPage::OnWizardNext();
}

void lvDInstallCoreComponentsSoftware::offerDataImport() {
  // Its result is not used: the wizard moves on whatever the user did there.
  DImportLumivantData dialog(context(), this);
  // When there is no older data, no dialog is shown and Next goes on at once.
  if (dialog.hasOlderData()) dialog.exec();
}

}  // namespace lv
