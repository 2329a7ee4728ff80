#pragma once
// The subcommands of lvmachine. Each takes the arguments after its own name
// and writes plain text; a failure or bad input throws ToolError, which main
// reports and turns into exit status 1.
#include <iosfwd>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/machine.h"

namespace lvmachine {

struct ToolError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct CommandContext {
  const lv::platform::Machine& machine;
  std::vector<std::string> args;  // after the subcommand's name
  std::ostream& out;
};

int runReg(CommandContext& context);
int runMsi(CommandContext& context);
int runWindows(CommandContext& context);

}  // namespace lvmachine
