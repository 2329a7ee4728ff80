#pragma once
#include "core/app_context.h"
#include "cli/command_line.h"
#include "core/exit_status.h"

namespace lv::cli {

inline constexpr const char* kCheckUpdateUsage = "check-update [--download [--to DIR]]";

// check-update [--download [--to DIR]]: the wizard's check for a newer
// installer; --download fetches it as the new-version dialog's Download does.
ExitStatus runCheckUpdate(AppContext& context, const CommandLine& commandLine);

}  // namespace lv::cli
