/*
 * Reads the runtime's install folder from the local-machine registry and starts the main program
 * found in that folder. start and loadProfile hand the program to the shell without waiting, while
 * upgradeProfile spawns it and waits for it to end. Callers read the folder first and pass it to
 * each launcher, because every program path is that folder with the executable name appended.
 */
#include "components/main_application.h"

#include "core/start_up.h"
#include "platform/processes.h"
#include "platform/registry.h"
#include "platform/shell_execute.h"
#include "platform/text.h"
#include "platform/win_types.h"

namespace lv::main_application {

void readInstallPath(const platform::Machine& machine, std::string_view product, std::string& folder) {
  const platform::Registry registry(machine);
  const std::string key = format(kRuntimeKeyFormat, std::string(product));
  // A missing key returns before folder is touched, so the caller's earlier value survives; a key
  // without the value clears it.
  if (!registry.keyExists(platform::Hive::LocalMachine, key)) return;
  // Whatever the value's type, the text that fits the 260-byte buffer.
  const auto value = registry.queryValue(platform::Hive::LocalMachine, key, kInstallPathValue, win::MAX_PATH);
  folder = value ? value->text : std::string();
}

void readRuntimeFolder(const platform::Machine& machine, std::string& runtimeFolder) {
  readInstallPath(machine, kRuntimeProduct, runtimeFolder);
}

// No separator is inserted: "C:\R\" is followed directly by the executable name, so the folder
// must already end with a backslash.
std::string programPath(std::string_view runtimeFolder) { return format(kProgramPathFormat, std::string(runtimeFolder)); }

int start(const platform::Machine& machine, std::string_view runtimeFolder) {
  return platform::shellExecute(machine, "open", programPath(runtimeFolder), "", runtimeFolder, win::SW_SHOW);
}

int loadProfile(const platform::Machine& machine, std::string_view runtimeFolder, std::string_view profileFolder) {
  return platform::shellExecute(machine, "open", programPath(runtimeFolder),
                                format(kLoadProfileArgument, std::string(profileFolder)), runtimeFolder,
                                win::SW_SHOW);
}

int upgradeProfile(const platform::Machine& machine, std::string_view runtimeFolder, std::string_view profileFolder,
                   std::string_view archivePath) {
  const std::string program = programPath(runtimeFolder);
  // For example, profile C:\P and archive a.zip give "SYSTEM=C:\P" "UPGRADE=a.zip", with the
  // quotes included.
  const std::string arguments =
      format(kUpgradeProfileArgument, std::string(profileFolder), std::string(archivePath));
  // _spawnl(_P_WAIT, program, program, arguments, NULL).
  return platform::spawnProcess(machine, win::_P_WAIT, program, {program, arguments});
}

int countRunningMainApplications(const platform::Machine& machine) {
  return countMachineProcessesNamed(machine, kExecutableName);
}

}  // namespace lv::main_application
