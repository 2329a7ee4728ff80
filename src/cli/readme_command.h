#pragma once
#include "core/app_context.h"
#include "cli/command_line.h"
#include "core/exit_status.h"

namespace lv::cli {

// readme [--refresh]: the readme notes as plain text, as the readme page
// shows them when it opens (--refresh: as its refresh button does).
ExitStatus runReadme(AppContext& context, const CommandLine& commandLine);

}  // namespace lv::cli
