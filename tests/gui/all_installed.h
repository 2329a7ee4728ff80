#pragma once
// Component actions for wizard tests that need every page healthy: each
// component is present and "Installed", and every action succeeds.
#include "components/component_states.h"
#include "frame/property_page_base.h"
#include "app/prismet_sdk_installer_sheet.h"

#include <memory>

namespace lv::test {

class AllInstalled : public ComponentActions {
 public:
  bool isComponentInstalled(const ComponentRecord&) override { return true; }
  bool getComponentState(const ComponentRecord& r) override {
    r.setState(state_text::kInstalled);
    return true;
  }
  int installComponent(ComponentRecord&, int, int) override { return 1; }
  int uninstallComponent(ComponentRecord&, int, int) override { return 1; }
  int downloadComponent(ComponentRecord&, int, int) override { return 1; }
  int deleteComponentDownload(int, ComponentRecord&, int) override { return 1; }
  int repairComponent(ComponentRecord&) override { return 1; }
};

// No page of the sheet holds the wizard back.
inline void installEverything(lvDPrismetSDKInstallerSheet& sheet) {
  for (int i = 0; i < sheet.pageCount(); ++i) sheet.page(i)->setComponentActions(std::make_unique<AllInstalled>());
}

}  // namespace lv::test
