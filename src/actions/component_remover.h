#pragma once
// How each component leaves the machine: Windows Installer's configure-to-
// absent, a passive msiexec /x, the uninstaller its Uninstall key names, or
// deleting what the archive installs unpacked. No windows of the wizard are
// touched here: a removal runs on the uninstall dialog's worker, a repair on
// the user-interface thread.
//
// An object belongs to the thread that made it.
#include <atomic>
#include <memory>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "components/installation_probes.h"
#include "platform/files.h"
#include "platform/machine.h"

namespace lv {

class ComponentRemover {
 public:
  // `stop`, when given, ends the long waits for an uninstaller's window
  // early: the dialog that waits for the removal is being torn down.
  explicit ComponentRemover(std::shared_ptr<platform::Machine> machine, const std::atomic<bool>* stop = nullptr);

  // The removal of the component of that name; false when it failed or the
  // component cannot be removed.
  bool removeComponent(std::string_view componentName);
  // The repair step of a broken component: 1 done or nothing to do, -1 failed.
  int repairComponent(std::string_view componentName);

  // Runs the uninstaller of the key's "UninstallString" with its arguments
  // while its confirmation windows are answered.
  bool runUninstallString(std::string_view key);
  // Runs the key's uninstaller without arguments; with a title, waits for a
  // window of that title to come and go.
  bool runUninstaller(std::string_view key, const std::optional<std::string>& title);
  bool msiexecUninstall(std::string_view productCode);
  bool uninstallAllPython26();
  bool removeTightVnc();
  bool removeController();

  // Timing of runUninstaller's wait for its window.
  static constexpr int kTitlePollMs = 25;
  static constexpr int kTitleLooks = 2400;
  static constexpr int kGonePollMs = 1000;
  static constexpr int kGoneLooks = 600;

 private:
  struct Removal;
  // The removal and repair steps of the component of that name; nullopt for
  // a name without any.
  std::optional<Removal> removalFor(std::string_view componentName);
  bool configureAbsent(const char* productCode);
  bool deleteRuntimeFolder(const char* folder);
  bool deleteVirovoDerFiles();
  bool deleteCameraDriver();
  void deleteShortcuts(const std::string& folder);
  // Sleeps `ms` unless stopped; false when stopped.
  bool pause(int ms) const;

  std::shared_ptr<platform::Machine> machine_;
  platform::Files files_;
  InstallationProbes probes_;
  const std::atomic<bool>* stop_;
};

inline constexpr const char* kTightVncTitleFormat = "%s Uninstall ";

}  // namespace lv
