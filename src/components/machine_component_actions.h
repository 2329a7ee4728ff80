#pragma once
// The record actions on the real machine: the probes detect; install,
// download, removal and repair come with the engine and report failure
// honestly until then, never success.
#include <memory>

#include "app/base/app_context.h"
#include "components/component_actions.h"
#include "components/installation_probes.h"

namespace lv {

class MachineComponentActions : public ComponentActions {
 public:
  explicit MachineComponentActions(AppContext& context) : context_(context), probes_(context.machine()) {}

  bool isComponentInstalled(const ComponentRecord& record) override;
  bool getComponentState(const ComponentRecord& record) override;
  int installComponent(ComponentRecord& record, int position, int total) override;
  int uninstallComponent(ComponentRecord& record, int position, int total) override;
  int downloadComponent(ComponentRecord& record, int position, int total) override;
  int deleteComponentDownload(int position, ComponentRecord& record, int total) override;
  int repairComponent(ComponentRecord& record) override;

 private:
  AppContext& context_;
  InstallationProbes probes_;
};

}  // namespace lv
