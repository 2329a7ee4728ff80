#pragma once
// The wizard's fifteen pages as plain data, in sheet order: banner text,
// navigation name, window title and the fixed component rows. The sheet
// builds its pages from it, the welcome page its catalogue, and the commands
// and the vendor world walk it without creating any window.
#include <span>
#include <string>

#include "components/component_row.h"

namespace lv {

enum class WizardPageId {
  Welcome,
  Readme,
  Resources,
  Prerequisites,
  PrerequisitesStatus,
  CoreComponents,
  CoreComponentsStatus,
  Extensions,
  DemoProfiles,
  Templates,
  Tutorials,
  Complete,
  Modules,
  Utilities,
  CameraDrivers,
};

struct WizardPageInfo {
  WizardPageId id;
  const char* headerText;   // the banner's title
  const char* pageName;     // Back/Next, side buttons and help anchors go by it
  const char* titleFormat;  // formatted with the application's and the product's titles
  std::span<const ComponentRow> rows;
};

// Every page in the order of the sheet.
std::span<const WizardPageInfo> wizardPages();
const WizardPageInfo& wizardPage(WizardPageId id);
// The sheet's window title while the page is active.
std::string wizardPageTitle(const WizardPageInfo& page);

// The pages whose records the welcome page's catalogue copies, in the
// catalogue's order.
std::span<const WizardPageId> welcomeCataloguePages();

// The help archive the sheet fetches for its help window.
const ComponentRow& helpFileRow();

}  // namespace lv
