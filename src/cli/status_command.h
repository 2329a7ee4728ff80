#pragma once
#include "core/app_context.h"
#include "cli/command_line.h"
#include "core/exit_status.h"

namespace lv::cli {

// status [--json]: every page's records with the state the probes find.
ExitStatus runStatus(AppContext& context, const CommandLine& commandLine);

}  // namespace lv::cli
