/*
 * Forwards detection to installation probes built on the context's machine. Install, uninstall,
 * download, download removal and repair each return -1; the first three also write their failure
 * action text into the record.
 */
#include "components/machine_component_actions.h"

#include "components/component_states.h"

namespace lv {

bool MachineComponentActions::isComponentInstalled(const ComponentRecord& record) {
  return probes_.isComponentInstalled(record);
}

bool MachineComponentActions::getComponentState(const ComponentRecord& record) {
  return probes_.getComponentState(record);
}

int MachineComponentActions::installComponent(ComponentRecord& record, int, int) {
  record.setAction(action_text::kFailed);
  return -1;
}

int MachineComponentActions::uninstallComponent(ComponentRecord& record, int, int) {
  record.setAction(action_text::kUninstallError);
  return -1;
}

int MachineComponentActions::downloadComponent(ComponentRecord& record, int, int) {
  record.setAction(action_text::kDownloadError);
  return -1;
}

// The position comes before the record here, unlike in the three calls above.
int MachineComponentActions::deleteComponentDownload(int, ComponentRecord&, int) { return -1; }

int MachineComponentActions::repairComponent(ComponentRecord&) { return -1; }

}  // namespace lv
