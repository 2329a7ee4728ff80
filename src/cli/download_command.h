#pragma once
#include "core/app_context.h"
#include "cli/command_line.h"

namespace lv::cli {

// download --all | download NAME...: the batch download into the cache.
int runDownload(AppContext& context, const CommandLine& commandLine);

}  // namespace lv::cli
