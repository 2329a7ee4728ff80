#include "platform/package_uninstaller.h"

#include <chrono>
#include <optional>
#include <thread>

#include "platform/desktop_windows.h"
#include "platform/machine.h"
#include "platform/machine_database.h"
#include "platform/operation_journal.h"
#include "platform/package_installer.h"
#include "platform/processes.h"
#include "platform/registry.h"
#include "platform/setup_records.h"
#include "platform/text.h"
#include "platform/windows_installer.h"

namespace lv::platform {

namespace {

using std::chrono::milliseconds;

constexpr Hive kUninstallHives[] = {Hive::LocalMachine, Hive::CurrentUser};

std::string uninstallKeyPath(std::string_view name) { return std::string(kUninstallRoot) + "\\" + std::string(name); }

}  // namespace

std::uint32_t removeSetup(const Machine& machine, std::string_view uninstallKey) {
  MachineDatabase database(machine);
  SetupRecords records(machine, database);
  Registry registry(machine, database);
  const std::string key = uninstallKeyPath(uninstallKey);
  const auto record = records.find(uninstallKey);
  bool keyExists = false;
  for (Hive hive : kUninstallHives) keyExists = keyExists || registry.keyExists(hive, key);
  if (!record && !keyExists) return win::ERROR_UNKNOWN_PRODUCT;

  // A removal killed halfway is run again to its end by the next program to
  // open the machine; every step below passes over what is already gone.
  OperationJournal journal(machine, database, JournalKind::RemoveSetup, uninstallKey);
  if (auto code = journal.openError()) return code;
  std::vector<InstalledItem> remaining;
  if (record) {
    if (!record->productCode.empty()) {
      const std::uint32_t code = WindowsInstaller(machine).removeProduct(record->productCode);
      if (code != win::ERROR_SUCCESS && code != win::ERROR_UNKNOWN_PRODUCT) {
        // The product stays with what it still has: true, so nothing to finish.
        journal.finish(journal.close() == win::ERROR_SUCCESS);
        return win::ERROR_INSTALL_FAILURE;
      }
    }
    const auto gone = removeInstalledItems(machine, registry, record->items);
    for (size_t i = 0; i < gone.size(); ++i) {
      if (!gone[i]) remaining.push_back(record->items[i]);
    }
    if (auto code = records.keepOnly(uninstallKey, remaining)) return code;
  }
  // A key nobody recorded (written by hand) goes too: it is what names the setup.
  for (Hive hive : kUninstallHives) {
    if (registry.keyExists(hive, key)) registry.deleteKey(hive, key);
  }
  journal.finish(journal.close() == win::ERROR_SUCCESS);
  return remaining.empty() ? win::ERROR_SUCCESS : win::ERROR_INSTALL_FAILURE;
}

bool PackageUninstaller::isDetachedCopy(const std::vector<std::string>& argv) {
  for (size_t i = 1; i < argv.size(); ++i) {
    if (argv[i].starts_with(kDetachedArgument)) return true;
  }
  return false;
}

PackageUninstaller::PackageUninstaller(const Machine& machine, const Package& package,
                                       std::filesystem::path packageFile, std::vector<std::string> argv)
    : machine_(machine), package_(package), packageFile_(std::move(packageFile)), argv_(std::move(argv)) {}

std::string PackageUninstaller::expand(std::string_view text) const {
  return expandProperties(text, [this](std::string_view name) -> std::optional<std::string> {
    if (equalsIgnoreCase(name, "DisplayName")) {
      Registry registry(machine_);
      for (Hive hive : kUninstallHives) {
        auto value = registry.queryValue(hive, uninstallKeyPath(package_.manifest.uninstaller->removes), "DisplayName");
        if (value && value->isString()) return value->text;
      }
      return std::string();
    }
    return packageProperty(machine_, package_.manifest, name);
  });
}

std::uint32_t PackageUninstaller::startDetachedCopy() {
  const std::string self = argv_.empty() || argv_[0].empty() ? packageFile_.filename().string() : argv_[0];
  const int pid = spawnProcess(machine_, win::_P_NOWAIT, packageFile_.string(),
                               {self, std::string(kDetachedArgument) + packageFile_.parent_path().string()});
  return pid > 0 ? win::ERROR_SUCCESS : win::ERROR_INSTALL_FAILURE;
}

std::uint32_t PackageUninstaller::run() {
  const UninstallerBehaviour& behaviour = *package_.manifest.uninstaller;
  if (behaviour.detach && !isDetachedCopy(argv_)) return startDetachedCopy();

  DesktopWindows windows(machine_);
  if (!behaviour.confirmWindow.empty()) {
    OwnWindow confirm(windows, expand(behaviour.confirmWindow));
    auto answer = confirm.waitForMessage(milliseconds(behaviour.confirmWaitMs));
    if (!answer || answer->message != win::WM_COMMAND || answer->wParam != static_cast<std::uint32_t>(win::IDYES)) {
      return win::ERROR_INSTALL_USEREXIT;
    }
  }

  std::uint32_t result;
  {
    std::optional<OwnWindow> progress;
    // The title is read before the key it comes from is removed.
    if (!behaviour.progressWindow.empty()) progress.emplace(windows, expand(behaviour.progressWindow));
    const auto shown = std::chrono::steady_clock::now();
    result = removeSetup(machine_, behaviour.removes);
    // Shown long enough for whoever waits on it to see it.
    if (progress) std::this_thread::sleep_until(shown + milliseconds(behaviour.progressHoldMs));
  }

  if (result == win::ERROR_SUCCESS && !behaviour.finishedWindow.empty()) {
    // Whatever is done to it (closing it, its OK button) ends it, and so does the wait.
    OwnWindow finished(windows, expand(behaviour.finishedWindow));
    finished.waitForMessage(milliseconds(behaviour.finishedWaitMs));
  }
  return result;
}

}  // namespace lv::platform
