// lvsetup: the package runner. The machine starts a package of ours (a
// vendor's setup .exe, an .msi, an uninstaller) by starting this program
// with the package's own argv; the package, the Windows command line and the
// machine come in the environment (LUMIVANT_PACKAGE, LUMIVANT_COMMAND_LINE,
// LUMIVANT_MACHINE). Started by hand, it starts a package the same way.
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "platform/command_log.h"
#include "platform/machine.h"
#include "platform/package.h"
#include "platform/package_installer.h"
#include "platform/package_uninstaller.h"
#include "platform/processes.h"
#include "platform/win_types.h"

namespace fs = std::filesystem;
namespace win = lv::win;
using namespace lv::platform;

namespace {

constexpr const char* kUsage =
    "usage: lvsetup [--machine DIR] PACKAGE [ARGUMENT...]\n"
    "Starts a package on the machine as a program of the machine would: ARGUMENT... is its\n"
    "command line. The machine is --machine DIR, else $LUMIVANT_MACHINE, else the default.\n";

std::string joined(const std::vector<std::string>& args) {
  std::string line;
  for (const auto& a : args) line += (line.empty() ? "" : " ") + a;
  return line;
}

[[noreturn]] void startByHand(std::vector<std::string> args) {
  fs::path machineDir = Machine::defaultLocation();
  if (args.size() >= 2 && args[0] == "--machine") {
    machineDir = args[1];
    args.erase(args.begin(), args.begin() + 2);
  }
  if (args.size() == 1 && args[0] == "--help") {
    std::cout << kUsage;
    exitProcess(win::ERROR_SUCCESS);
  }
  if (args.empty() || args[0].starts_with("--")) {
    std::cerr << kUsage;
    exitProcess(win::ERROR_INVALID_COMMAND_LINE);
  }
  auto machine = Machine::open(machineDir);
  setPackageRunner(currentExecutablePath());
  // A Windows path is the machine's; any other is the host's.
  const bool windowsPath = args[0].size() > 1 && args[0][1] == ':';
  const std::string program = windowsPath ? args[0] : fs::absolute(args[0]).string();
  const int code = spawnProcess(*machine, win::_P_WAIT, program, args);
  if (code < 0) std::cerr << "lvsetup: " << args[0] << " cannot be started\n";
  exitProcess(code < 0 ? win::ERROR_INSTALL_PACKAGE_OPEN_FAILED : static_cast<std::uint32_t>(code));
}

std::uint32_t runPackage(const Machine& machine, const fs::path& file, const std::vector<std::string>& argv,
                         const std::string& commandLine) {
  std::string error;
  auto package = readPackage(file, error);
  if (!package) {
    std::cerr << "lvsetup: " << error << "\n";
    return win::ERROR_INSTALL_PACKAGE_OPEN_FAILED;
  }
  std::uint32_t code;
  if (package->manifest.kind == PackageKind::Uninstaller) {
    code = PackageUninstaller(machine, *package, file, argv).run();
  } else {
    code = runInstall(machine, *package, commandLine, error);
  }
  if (code != win::ERROR_SUCCESS && !error.empty()) std::cerr << "lvsetup: " << file.filename().string() << ": " << error << "\n";
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv, argv + argc);
  const char* package = std::getenv(kPackageVariable);
  if (!package || !*package) startByHand(std::vector<std::string>(args.begin() + 1, args.end()));

  try {
    auto machine = Machine::open(Machine::defaultLocation());
    // An uninstaller's detached copy is started through this same runner.
    setPackageRunner(currentExecutablePath());
    const char* line = std::getenv(kCommandLineVariable);
    const std::string commandLine = line ? line : joined(args);
    const fs::path file = package;
    // The copy is the same start continued, not a second one.
    if (!PackageUninstaller::isDetachedCopy(args)) {
      recordCommand(*machine, {file.filename().string(), commandLine, args});
    }
    exitProcess(runPackage(*machine, file, args, commandLine));
  } catch (const std::exception& e) {
    std::cerr << "lvsetup: " << e.what() << "\n";
    exitProcess(win::ERROR_INSTALL_FAILURE);
  }
}
