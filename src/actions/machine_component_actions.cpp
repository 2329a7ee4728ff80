/*
 * Carries out the component actions on the real machine. Each action runs a modal dialog, then
 * lets the installation probes, not the dialog's result, decide the outcome and set the record's
 * action and state text. Install fetches through the download dialog, has the component installer
 * unpack archives and confirms with the probes before running custom actions. Uninstall hands the
 * removal to the dialog's worker and checks the probes afterwards. After a failed install, a
 * cached file that cannot be used is deleted so that the next try fetches it again.
 */
#include "actions/machine_component_actions.h"

#include "core/start_up.h"
#include "actions/component_installer.h"
#include "actions/component_remover.h"
#include "components/component_states.h"
#include "engine/download_and_install_component.h"
#include "engine/uninstall_component.h"
#include "engine/unzipper.h"
#include "platform/processes.h"
#include "platform/win_types.h"

namespace lv {

bool MachineComponentActions::isComponentInstalled(const ComponentRecord& record) {
  return probes_.isComponentInstalled(record);
}

bool MachineComponentActions::getComponentState(const ComponentRecord& record) {
  return probes_.getComponentState(record);
}

int MachineComponentActions::installComponent(ComponentRecord& record, int position, int total) {
  // When the component is already installed, no dialog runs: the record reads Ok and 1 is
  // returned, with its state text left as it was.
  if (probes_.isComponentInstalled(record)) {
    record.setAction(action_text::kOk);
    return 1;
  }
  record.setAction(action_text::kInstalling);
  ComponentInstaller installer(context_);
  {
    // Archives are only fetched here; they are unpacked below. The dialog's
    // result is not trusted: the probes decide whether the install took.
    DDownloadAndInstallComponent dialog(context_, position, total, record,
                                        ComponentInstaller::isArchiveComponent(record.componentName), redownload_,
                                        true);
    dialog.DoModal();
  }
  // The probes are asked only when unpacking succeeded. Either failure goes through
  // forgetUnusableDownload, which keeps the cached file unless it is judged unusable.
  if (!installer.installFromArchive(record) || !probes_.isComponentInstalled(record)) {
    forgetUnusableDownload(record);
    record.setAction(action_text::kFailed);
    return -1;
  }
  // A failed custom action only warns: the probes already confirmed the component, so it still
  // counts as installed and 1 is returned.
  if (!installer.runCustomActions(record)) context_.messageBox(kCustomActionsWarning, win::MB_OK);
  record.setAction(action_text::kOk);
  record.setState(state_text::kInstalled);
  return 1;
}

int MachineComponentActions::uninstallComponent(ComponentRecord& record, int position, int total) {
  if (!probes_.isComponentInstalled(record)) {
    record.setAction(action_text::kOk);
    return 1;
  }
  record.setAction(action_text::kUninstalling);
  {
    // The removal runs on the dialog's worker with a remover of its own,
    // which owns what it touches should the worker outlive the dialog.
    DUninstallComponent dialog(context_, position, total, record,
                               [machine = context_.sharedMachine(), name = record.componentName](
                                   const std::atomic<bool>& stop) {
                                 // The remover gets the dialog's stop flag so it can stop when the
                                 // worker is asked to.
                                 return ComponentRemover(machine, &stop).removeComponent(name);
                               });
    dialog.DoModal();
  }
  // Success is judged only after the dialog has closed. A component that is still installed is an
  // uninstall error, whatever the dialog reported.
  if (probes_.isComponentInstalled(record)) {
    record.setAction(action_text::kUninstallError);
    return -1;
  }
  record.setAction(action_text::kOk);
  record.setState(state_text::kNotInstalled);
  return 1;
}

int MachineComponentActions::downloadComponent(ComponentRecord& record, int position, int total) {
  record.setAction(action_text::kDownloading);
  DDownloadAndInstallComponent dialog(context_, position, total, record, true, redownload_, true);
  // A file already in the cache counts as downloaded; the server is not asked.
  const bool present =
      (!redownload_ && fileExists(context_.files(), dialog.targetPath())) || dialog.DoModal() == win::IDOK;
  record.setAction(present ? action_text::kDownloaded : action_text::kDownloadError);
  return present ? 1 : -1;
}

int MachineComponentActions::deleteComponentDownload(int position, ComponentRecord& record, int total) {
  // The dialog is built with redownload off and is never shown. Only its deletion of the
  // downloaded files is used.
  DDownloadAndInstallComponent dialog(context_, position, total, record, true, false, true);
  if (dialog.deleteDownloadedFiles()) return 1;
  context_.messageBox(std::string(kDeleteDownloadFailedPrefix) + record.componentName + kDeleteDownloadFailedSuffix,
                      win::MB_OK);
  return -1;
}

void MachineComponentActions::forgetUnusableDownload(const ComponentRecord& record) {
  platform::Files& files = context_.files();
  const std::string cached = downloadPathsFor(record.downloadFolder, record.fileName).target;
  if (!fileExists(files, cached)) return;
  const platform::ProgramKind kind = platform::programKind(files.hostPath(cached));
  // Any kind other than Document starts out as usable. The checks below can override that for
  // archives and packages.
  bool usable = kind != platform::ProgramKind::Document;
  // For archive components, the archive check alone decides, whatever kind the file was given.
  if (ComponentInstaller::isArchiveComponent(record.componentName)) {
    // Damaged content would fail every later try just the same; a full
    // disk is no fault of the archive, which then stays.
    usable = CUnzipper::verifyArchive(files, cached);
  } else if (kind == platform::ProgramKind::Package) {
    // A package counts as usable only when it opens as an archive. It is closed again at once.
    CUnzipper archive(files);
    usable = archive.openArchive(cached);
    archive.closeArchive();
  }
  if (!usable) deleteClearingAttributes(files, cached);
}

int MachineComponentActions::repairComponent(ComponentRecord& record) {
  // Rows in a state that is not broken need no repair and count as success. Otherwise the
  // remover's result is returned.
  if (!isBrokenState(record.state())) return 1;
  return ComponentRemover(context_.sharedMachine()).repairComponent(record.componentName);
}

}  // namespace lv
