/*
 * Maps each component name to its removal and its repair, then carries them out through the
 * machine's registry, Windows Installer, processes and files. removeComponent and repairComponent
 * both look up a per-call table of closures bound to this object and run the chosen one. The
 * uninstaller runners block on the spawned program; runUninstaller may then wait on a window,
 * using pause so that a set stop flag cuts those waits short. Deletions under the runtime folder
 * and Program Files go through the same Files and InstallationProbes objects built from the shared
 * machine.
 */
#include "actions/component_remover.h"

#include <chrono>
#include <thread>
#include <vector>

#include "core/start_up.h"
#include "actions/component_installer.h"
#include "actions/uninstaller_dialog_confirmer.h"
#include "engine/download_and_install_component.h"
#include "engine/http_download.h"
#include "platform/desktop_windows.h"
#include "platform/processes.h"
#include "platform/registry.h"
#include "platform/shell.h"
#include "platform/text.h"
#include "platform/win_types.h"
#include "platform/windows_installer.h"

namespace lv {

using platform::Hive;

namespace {

// What repairComponent does for a broken component: the removal, nothing,
// or away with every Python 2.6 there is.
enum class RepairStep { SameAsRemoval, Nothing, AllPython26 };

// pause sleeps in slices no longer than this, so a stop request is seen within about 10 ms.
constexpr std::chrono::milliseconds kStopPoll{10};

}  // namespace

// One table row: the component's name, the closure that removes it, and what repairComponent does
// with it.
struct ComponentRemover::Removal {
  const char* name;
  std::function<bool()> remove;
  RepairStep repair;
};

ComponentRemover::ComponentRemover(std::shared_ptr<platform::Machine> machine, const std::atomic<bool>* stop)
    : machine_(std::move(machine)), files_(*machine_), probes_(*machine_), stop_(stop) {}

std::optional<ComponentRemover::Removal> ComponentRemover::removalFor(std::string_view componentName) {
  namespace cn = component_name;
  namespace uk = uninstall_key;
  using enum RepairStep;
  // Each helper returns a closure that captures this and its argument, so a returned row is only
  // valid while this object lives.
  auto product = [this](const char* code) { return [this, code] { return configureAbsent(code); }; };
  auto uninstallString = [this](const char* key) { return [this, key] { return runUninstallString(key); }; };
  auto folder = [this](const char* sub) { return [this, sub] { return deleteRuntimeFolder(sub); }; };
  // .NET and Windows Installer cannot be removed: removeComponent reports false for them.
  auto never = [] { return false; };
  // Rebuilt on every lookup; rows are compared in order and the first case-insensitive match wins.
  const Removal table[] = {
      {cn::kVc2005, product(product_code::kVc2005), Nothing},
      {cn::kVc2008, product(product_code::kVc2008), Nothing},
      {cn::kDotNet, never, Nothing},
      {cn::kWindowsInstaller, never, Nothing},
      {cn::kPython, [this] { return msiexecUninstall(product_code::kPython266); }, AllPython26},
      {cn::kPywin32, uninstallString(uk::kPywin32), SameAsRemoval},
      {cn::kPyserial, uninstallString(uk::kPyserial), SameAsRemoval},
      {cn::kScipy, uninstallString(uk::kScipy), SameAsRemoval},
      {cn::kNumpy, uninstallString(uk::kNumpy), SameAsRemoval},
      {cn::kCtypesOpenCv, uninstallString(uk::kCtypesOpenCv), SameAsRemoval},
      {cn::kOpenCv11, [this] { return runUninstaller(uk::kOpenCv11, std::nullopt); }, SameAsRemoval},
      {cn::kOpenCv231, folder("OpenCV23"), SameAsRemoval},
      {cn::kOpenCv242, folder("OpenCV242"), SameAsRemoval},
      {cn::kIpp, folder("IPP924"), SameAsRemoval},
      {cn::kVirovoDer, [this] { return deleteVirovoDerFiles(); }, SameAsRemoval},
      {cn::kCameraDriver, [this] { return deleteCameraDriver(); }, SameAsRemoval},
      {cn::kSentinel, product(product_code::kSentinel), SameAsRemoval},
      {cn::kRuntime, product(product_code::kRuntime), SameAsRemoval},
      {cn::kPrismetSdk, product(product_code::kPrismetSdk), SameAsRemoval},
      {cn::kVisionSoftware, product(product_code::kVisionSoftware), SameAsRemoval},
      {cn::kTightVnc, [this] { return removeTightVnc(); }, SameAsRemoval},
      {cn::kController, [this] { return removeController(); }, SameAsRemoval},
  };
  for (const auto& row : table) {
    if (equalsIgnoreCase(row.name, componentName)) return row;
  }
  return std::nullopt;
}

// False for an unknown name as well as for a failed removal.
bool ComponentRemover::removeComponent(std::string_view componentName) {
  auto row = removalFor(componentName);
  return row && row->remove();
}

int ComponentRemover::repairComponent(std::string_view componentName) {
  auto row = removalFor(componentName);
  if (!row) return 1;
  switch (row->repair) {
    case RepairStep::Nothing:
      return 1;
    case RepairStep::AllPython26:
      uninstallAllPython26();
      return 1;
    case RepairStep::SameAsRemoval:
      return row->remove() ? 1 : -1;
  }
  return 1;
}

bool ComponentRemover::runUninstallString(std::string_view key) {
  const auto text = probes_.uninstallValue(key, "UninstallString");
  if (!text) return false;
  // The program is quoted before the first blank; everything after that
  // blank is its arguments. Without a blank all but the first character is
  // the program.
  std::string program;
  std::string arguments;
  const auto blank = text->find(' ');
  if (blank == std::string::npos) {
    program = text->empty() ? std::string() : text->substr(1);
  } else {
    if (blank >= 2) program = text->substr(1, blank - 2);
    arguments = text->substr(blank + 1);
  }
  // The uninstaller's windows belong to it: once it has ended there is
  // nothing left to answer, and the confirmer stops with this scope.
  UninstallerDialogConfirmer confirmer(machine_);
  // The arguments are the whole command line, as for an installer. Without
  // any, the program's own path is argv[0], since an empty one would not start.
  platform::spawnProcess(*machine_, win::_P_WAIT, program, {arguments.empty() ? program : arguments});
  // True whenever the registry value was found; the spawn's outcome is not examined.
  return true;
}

bool ComponentRemover::runUninstaller(std::string_view key, const std::optional<std::string>& title) {
  const auto text = probes_.uninstallValue(key, "UninstallString");
  if (!text) return false;
  // One quote is stripped from each end; nothing else in the value is split off.
  std::string program = *text;
  if (!program.empty() && program.front() == '"') program.erase(0, 1);
  if (!program.empty() && program.back() == '"') program.pop_back();
  // Started with no arguments: its own path is argv[0], since an empty one
  // would not start.
  platform::spawnProcess(*machine_, win::_P_WAIT, program, {program});
  if (!title) return true;

  // An uninstaller that hands its work to a copy of itself ends at once; its
  // window says when the copy is done.
  platform::DesktopWindows windows(*machine_);
  bool appeared = false;
  // Up to 2400 looks 25 ms apart, about 60 s, for the window to appear. A stop during this wait
  // returns true at once.
  for (int i = 0; i < kTitleLooks && !appeared; ++i) {
    appeared = windows.findWindow(*title) != 0;
    if (!appeared && !pause(kTitlePollMs)) return true;
  }
  // Once the window is seen, up to 600 looks 1 s apart, about 10 minutes, for it to close. A stop
  // ends the wait early.
  for (int i = 0; appeared && i < kGoneLooks && windows.findWindow(*title) != 0; ++i) {
    if (!pause(kGonePollMs)) break;
  }
  return true;
}

bool ComponentRemover::msiexecUninstall(std::string_view productCode) {
  const std::string program = msiexecProgramPath(*machine_);
  // _P_WAIT blocks until msiexec ends; its exit status is not examined, so this always reports
  // true.
  platform::spawnProcess(*machine_, win::_P_WAIT, program, {program, "/x", std::string(productCode), "/passive"});
  return true;
}

bool ComponentRemover::uninstallAllPython26() {
  // Collected first: each removal changes the product list being enumerated.
  for (const auto& code : probes_.python26ProductCodes()) msiexecUninstall(code);
  return true;
}

bool ComponentRemover::removeTightVnc() {
  std::optional<std::string> title;
  // The window title comes from the uninstall key's DisplayName; a DisplayName of X gives "X
  // Uninstall ", trailing blank included. Without a string DisplayName there is no window wait.
  auto name = platform::Registry(*machine_).queryValue(
      Hive::LocalMachine, format(kUninstallKeyFormat, std::string(uninstall_key::kTightVnc)), "DisplayName");
  if (name && name->isString()) title = format(kTightVncTitleFormat, name->text);
  runUninstaller(uninstall_key::kTightVnc, title);
  // If Windows Installer still lists TightVNC after its uninstaller ran, configuring it to absent
  // decides the result.
  if (!probes_.isMsiProductInstalled(product_code::kTightVnc)) return true;
  return configureAbsent(product_code::kTightVnc);
}

void ComponentRemover::deleteShortcuts(const std::string& folder) {
  // The pattern is folder\name.lnk. Each match carries only its file name, so it is joined back
  // onto the folder.
  for (const auto& found : files_.find(format(kShortcutFormat, folder, std::string(kShortcutName)))) {
    deleteClearingAttributes(files_, format("%s\\%s", folder, found.name));
  }
}

// Shortcut and folder deletions are best effort, and their results are ignored. Only failing to
// find Program Files makes this return false.
bool ComponentRemover::removeController() {
  if (auto desktop = platform::shGetFolderPath(*machine_, win::CSIDL_COMMON_DESKTOPDIRECTORY)) {
    deleteShortcuts(*desktop);
  }
  if (auto programs = platform::shGetFolderPath(*machine_, win::CSIDL_COMMON_PROGRAMS)) {
    const std::string menu =
        format("%s\\%s\\%s", *programs, std::string(kStartMenuVendorFolder), std::string(kControllerFolder));
    if (fileExists(files_, menu)) deleteShortcuts(menu);
    deleteFolderTree(files_, menu, menu);
    // The vendor's own Start-menu folder stays.
    files_.removeDirectory(menu);
  }
  std::string programFiles;
  if (!probes_.programFilesFolder(programFiles)) return false;
  const std::string controller =
      format("%s\\%s\\%s", programFiles, std::string(kControllerVendorFolder), std::string(kControllerFolder));
  deleteFolderTree(files_, controller, controller);
  return true;
}

bool ComponentRemover::configureAbsent(const char* productCode) {
  // True only for ERROR_SUCCESS; any other installer status, an unknown product included, is a
  // failure.
  return platform::WindowsInstaller(*machine_).configureProduct(productCode, win::INSTALLLEVEL_DEFAULT,
                                                                win::INSTALLSTATE_ABSENT) == win::ERROR_SUCCESS;
}

bool ComponentRemover::deleteRuntimeFolder(const char* folder) {
  std::string runtime;
  if (!probes_.runtimeInstallFolder(runtime)) return false;
  // Joined without a separator, which relies on the runtime folder ending in a backslash.
  const std::string path = runtime + folder;
  return deleteFolderTree(files_, path, path);
}

bool ComponentRemover::deleteVirovoDerFiles() {
  std::string runtime;
  if (!probes_.runtimeInstallFolder(runtime)) return false;
  const std::string folder = runtime + "Python";
  for (const auto& name : InstallationProbes::virovoDerFiles()) {
    const std::string path = format("%s\\%s", folder, name);
    // Missing files are skipped; the first file that exists but cannot be deleted ends the loop
    // with false.
    if (fileExists(files_, path) && !deleteClearingAttributes(files_, path)) return false;
  }
  return true;
}

bool ComponentRemover::deleteCameraDriver() {
  std::string runtime;
  if (!probes_.runtimeInstallFolder(runtime)) return false;
  const std::string path = runtime + kCameraDriverFile;
  // True when the driver file is absent or was deleted.
  return !fileExists(files_, path) || deleteClearingAttributes(files_, path);
}

// Sleeps until the deadline in steps of at most kStopPoll. A null stop_ never stops, and an ms of
// zero or less returns true at once unless stop is already set.
bool ComponentRemover::pause(int ms) const {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!(stop_ && *stop_)) {
    const auto left = until - std::chrono::steady_clock::now();
    if (left <= std::chrono::steady_clock::duration::zero()) return true;
    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(left, kStopPoll));
  }
  return false;
}

}  // namespace lv
