/*
 * Carries out the per-record actions on this machine. Installed and state queries go to the
 * probes. A download goes through the download dialog unless the file is already cached. Deleting
 * a download goes through the same dialog and shows a message box when it fails. Each action
 * returns 1 or -1 and writes an action text into the record.
 */
#include "components/actions/machine_component_actions.h"

#include "app/base/app_utilities.h"
#include "components/component_states.h"
#include "engine/download_and_install_component.h"
#include "platform/win_types.h"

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

int MachineComponentActions::downloadComponent(ComponentRecord& record, int position, int total) {
  record.setAction(action_text::kDownloading);
  // The dialog is built first because its targetPath names the cached file to look for; the ||
  // means DoModal runs only when that file is absent.
  DDownloadAndInstallComponent dialog(context_, position, total, record, true, false, true);
  // A file already in the cache counts as downloaded; the server is not asked.
  const bool present = fileExists(context_.files(), dialog.targetPath()) || dialog.DoModal() == win::IDOK;
  record.setAction(present ? action_text::kDownloaded : action_text::kDownloadError);
  return present ? 1 : -1;
}

int MachineComponentActions::deleteComponentDownload(int position, ComponentRecord& record, int total) {
  DDownloadAndInstallComponent dialog(context_, position, total, record, true, false, true);
  if (dialog.deleteDownloadedFiles()) return 1;
  // The message names the record's component between the fixed prefix and suffix; the run that
  // called this stops on the -1.
  context_.messageBox(std::string(kDeleteDownloadFailedPrefix) + record.componentName + kDeleteDownloadFailedSuffix,
                      win::MB_OK);
  return -1;
}

int MachineComponentActions::repairComponent(ComponentRecord&) { return -1; }

}  // namespace lv
