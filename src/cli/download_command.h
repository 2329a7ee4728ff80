#pragma once
#include "core/app_context.h"
#include "cli/command_line.h"
#include "core/exit_status.h"

namespace lv::cli {

// download --all | download NAME...: the batch download into the cache.
ExitStatus runDownload(AppContext& context, const CommandLine& commandLine);

}  // namespace lv::cli
