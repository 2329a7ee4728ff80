#pragma once
// install, uninstall and repair: the batch runs of the component pages for
// components named on the command line.
#include "core/app_context.h"
#include "cli/command_line.h"
#include "core/exit_status.h"

namespace lv::cli {

// install NAME...: installs the named components in the order given, after
// offering to repair broken ones. Done when every one ends "Installed".
ExitStatus runInstall(AppContext& context, const CommandLine& commandLine);
// uninstall NAME...: removes them, the last named first. Done when every one
// ends "Not Installed".
ExitStatus runUninstall(AppContext& context, const CommandLine& commandLine);
// repair [NAME...]: repairs the broken ones among the named components (or
// among all of them) and installs them again. Nothing to do when none is
// broken; else done when every named component, or every one that was
// broken, ends "Installed".
ExitStatus runRepair(AppContext& context, const CommandLine& commandLine);

}  // namespace lv::cli
