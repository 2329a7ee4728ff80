#pragma once
// The record actions on the real machine. Detection and the actions come
// component by component; what is not there yet reports absence or failure
// honestly, never success.
#include <memory>

#include "app/base/app_context.h"
#include "components/component_actions.h"

namespace lv {

class MachineComponentActions : public ComponentActions {
 public:
  explicit MachineComponentActions(AppContext& context) : context_(context) {}

  bool isComponentInstalled(const ComponentRecord& record) override;
  bool getComponentState(const ComponentRecord& record) override;
  int installComponent(ComponentRecord& record, int position, int total) override;
  int uninstallComponent(ComponentRecord& record, int position, int total) override;
  int downloadComponent(ComponentRecord& record, int position, int total) override;
  int deleteComponentDownload(int position, ComponentRecord& record, int total) override;
  int repairComponent(ComponentRecord& record) override;

 private:
  AppContext& context_;
};

}  // namespace lv
