#pragma once
// What the modules, camera drivers, extensions and utilities pages share:
// activation in its fixed order, Install and Uninstall (or Remove) buttons
// that act for their groups of rows, the runtime that some of the pages need
// before they install or remove anything, and the warning for a broken row.
#include "frame/component_page.h"

namespace lv {

struct OptionalRules {
  // Installs and removals need the runtime installed under its name.
  bool needsRuntime = false;
  // Activation warns of the first row in a broken state.
  bool stateWarning = false;
};

class lvDOptionalComponentPage : public lvDComponentPage {
  Q_OBJECT
 public:
  lvDOptionalComponentPage(AppContext& context, int templateId, WizardPageId page, PageConduct conduct,
                           OptionalRules rules);

  bool OnSetActive() override;
  void refreshPageDisplay() override;

 protected:
  // Wires the rows' buttons to onInstall and onUninstall; call after the
  // rows are laid out.
  void connectRowButtons();
  // A row's buttons: by default that row alone, after the runtime test where
  // the page needs it.
  virtual void onInstall(int row);
  virtual void onUninstall(int row);
  // Activation steps of a page of its own: before the states are read, and
  // after the framework's activation handling.
  virtual void beforeRefresh() {}
  virtual void afterActivation() {}
  // The runtime test where the page needs it; false after its message.
  bool runtimeReady();

 private:
  OptionalRules rules_;
};

}  // namespace lv
