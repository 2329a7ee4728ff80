// The Lumivant Vision Software 9.3.0.526 installer: the System Management
// wizard, or with a command the same work unattended in a terminal.
#include <QApplication>
#include <QIcon>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "frame/qt_user_interface.h"
#include "app/lumivant_prismet_sdk_installer_app.h"
#include "cli/command_line.h"
#include "cli/commands.h"
#include "core/exit_status.h"
#include "core/download_server.h"
#include "platform/log.h"
#include "platform/machine.h"
#include "platform/machine_database.h"
#include "platform/processes.h"

using lv::ExitStatus;
using lv::exitCode;

namespace {

bool hasDisplay(const lv::cli::CommandLine&, const std::vector<std::string>& args) {
  for (const auto& a : args) {
    if (a == "-platform") return true;
  }
  for (const char* v : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
    if (const char* s = std::getenv(v); s && *s) return true;
  }
  return false;
}

// The run's log: --log FILE, else a fresh one in the machine's logs folder. A
// command that only reads writes one only when asked, and is no "last run".
// False when the file asked for cannot be written.
bool startRunLog(const lv::platform::Machine& machine, const lv::ServerUrls& servers, const lv::cli::CommandLine& cl,
                 const std::vector<std::string>& args) {
  namespace platform = lv::platform;
  const lv::cli::Command* command = cl.command.empty() ? nullptr : lv::cli::findCommand(cl.command);
  const bool changesMachine = !command || command->changesMachine;
  std::filesystem::path file = cl.log;
  if (file.empty() && changesMachine) file = platform::createRunLog(platform::runLogFolder(machine.root()));
  if (file.empty() || !platform::openRunLog(file)) {
    if (cl.log.empty() && changesMachine) {
      std::fprintf(stderr, "Warning: no log of this run can be written in %s.\n",
                   platform::runLogFolder(machine.root()).c_str());
    }
    return cl.log.empty();
  }
  if (changesMachine) platform::recordLastRunLog(machine.root(), platform::runLogFile());
  std::string version = lv::cli::versionText();
  while (!version.empty() && version.back() == '\n') version.pop_back();
  std::string words;
  for (const auto& a : args) words += " " + platform::logQuoted(a);
  platform::logEvent("start", "version " + platform::logQuoted(version) + ", program " +
                                  platform::logQuoted(platform::currentExecutablePath()) + ", machine " +
                                  platform::logQuoted(machine.root().string()) + ", servers " +
                                  platform::logQuoted(servers.main) + " " + platform::logQuoted(servers.second) +
                                  ", arguments:" + words);
  return true;
}

// The last line of the run's log.
int finish(ExitStatus status) {
  static constexpr const char* kNames[] = {"done", "failed", "usage", "nothing to do", "busy"};
  const int code = exitCode(status);
  const bool named = code >= 0 && code < static_cast<int>(std::size(kNames));
  lv::platform::logEvent("exit", "status " + std::to_string(code) + (named ? std::string(" (") + kNames[code] + ")" : ""));
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  const std::string exePath = lv::platform::currentExecutablePath();
  const std::string programName = exePath.empty() ? std::string(argv[0]) : exePath.substr(exePath.find_last_of('/') + 1);
  const lv::cli::CommandLine cl = lv::cli::parseCommandLine(args);
  if (!cl.error.empty()) {
    std::fprintf(stderr, "%s\nRun '%s --help' for the options.\n", cl.error.c_str(), programName.c_str());
    return exitCode(ExitStatus::Usage);
  }
  if (cl.help) {
    std::fputs(lv::cli::usageText(programName).c_str(), stdout);
    return exitCode(ExitStatus::Done);
  }
  if (cl.version) {
    std::fputs(lv::cli::versionText().c_str(), stdout);
    return exitCode(ExitStatus::Done);
  }

  std::shared_ptr<lv::platform::Machine> machine;
  try {
    machine = lv::platform::Machine::open(cl.machine.empty() ? lv::platform::Machine::defaultLocation()
                                                             : std::filesystem::path(cl.machine));
    // Checked once, here, not by every tool the installer starts: a damaged
    // or unwritable database read on would look like a machine with nothing
    // installed.
    lv::platform::MachineDatabase::requireSound(*machine);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "Error: %s\n", e.what());
    return exitCode(ExitStatus::Failed);
  }
  // Children (installers, msiexec, the main application) act on the same machine.
  ::setenv(lv::platform::Machine::kMachineVariable, machine->root().c_str(), 1);
  lv::ServerUrls servers = lv::download_server::resolveServerUrls(cl.server, cl.server2);
  // And the same servers: an installer build switched to from the welcome
  // page starts without our command line.
  ::setenv(lv::download_server::kMainServerVariable, servers.main.c_str(), 1);
  ::setenv(lv::download_server::kSecondServerVariable, servers.second.c_str(), 1);
  if (!startRunLog(*machine, servers, cl, args)) {
    std::fprintf(stderr, "Error: the log file %s cannot be written.\n", cl.log.c_str());
    return exitCode(ExitStatus::Failed);
  }

  if (!cl.command.empty()) return finish(lv::cli::runCommand(machine, cl, exePath, servers));

  if (!hasDisplay(cl, args)) {
    std::fprintf(stderr,
                 "There is no display to show the wizard on.\n"
                 "Serve it over VNC:  %s -platform vnc:size=1024x768   (then connect a viewer to port 5900)\n"
                 "or run it under a virtual X server:  xvfb-run %s\n"
                 "Commands work without a display: %s --help\n",
                 programName.c_str(), programName.c_str(), programName.c_str());
    return finish(ExitStatus::Failed);
  }

  QApplication application(argc, argv);
  lv::CLumivantPrismetSDKInstallerApp app(machine, std::make_shared<lv::QtUserInterface>(), exePath, servers);
  lv::cli::applyTrust(cl, *app.context().trust);
  QApplication::setApplicationName(QString::fromStdString(app.context().frameworkCaption()));
  QApplication::setWindowIcon(QIcon(":/icons/lumivant.png"));
  app.InitInstance();
  const int code = app.ExitInstance();
  lv::platform::logEvent("exit", "status " + std::to_string(code));
  return code;
}
