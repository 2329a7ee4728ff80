#pragma once
// The unattended front end: each command drives the same core as the wizard.
#include <memory>
#include <string>
#include <vector>

#include "core/app_context.h"
#include "cli/command_line.h"
#include "core/exit_status.h"

namespace lv::cli {

struct Command {
  const char* name;
  const char* synopsis;
  const char* summary;
  ExitStatus (*run)(AppContext& context, const CommandLine& commandLine);
  // False for a command that only reads: it leaves the machine's run logs alone.
  bool changesMachine = true;
};

const std::vector<Command>& allCommands();
const Command* findCommand(const std::string& name);

// Runs the command of `commandLine` on the machine.
ExitStatus runCommand(std::shared_ptr<platform::Machine> machine, const CommandLine& commandLine,
               const std::string& exePath, ServerUrls servers);

}  // namespace lv::cli
