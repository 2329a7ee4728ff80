#pragma once
// The record actions on the real machine: the probes detect and decide;
// downloads and installers go through the download-and-install dialog,
// removals through the uninstall dialog; archives and configuration steps are
// the component installer's, removal and repair steps the component
// remover's.
#include <memory>

#include "core/app_context.h"
#include "components/component_actions.h"
#include "components/installation_probes.h"

namespace lv {

inline constexpr const char* kDeleteDownloadFailedPrefix = "Error - Unable to delete the old download file for the component '";
inline constexpr const char* kDeleteDownloadFailedSuffix = "'. Please confirm whether the file is in use.";

class MachineComponentActions : public ComponentActions {
 public:
  explicit MachineComponentActions(AppContext& context) : context_(context), probes_(context.machine()) {}

  void inOneReading(const std::function<void()>& body) override { probes_.inOneReading(body); }
  bool isComponentInstalled(const ComponentRecord& record) override;
  bool getComponentState(const ComponentRecord& record) override;
  int installComponent(ComponentRecord& record, int position, int total) override;
  int uninstallComponent(ComponentRecord& record, int position, int total) override;
  int downloadComponent(ComponentRecord& record, int position, int total) override;
  int deleteComponentDownload(int position, ComponentRecord& record, int total) override;
  int repairComponent(ComponentRecord& record) override;

  // Fetch every file again even when the cache holds it (--redownload).
  void setRedownload(bool on) { redownload_ = on; }

 private:
  // A cached file that is no installer or archive at all (an error page a
  // server sent with status 200, a body cut short), or an archive whose
  // content is damaged or refused, would be taken again by every later try:
  // after a failed install it is removed.
  void forgetUnusableDownload(const ComponentRecord& record);
  bool redownload_ = false;
  AppContext& context_;
  InstallationProbes probes_;
};

}  // namespace lv
