#pragma once
#include <atomic>
#include <string>

#include "cli/command_line.h"
#include "core/app_context.h"
#include "core/exit_status.h"

namespace lv::cli {

// import [--from NAME] [--templates]: the older version's user data copied
// into the current version's folder, as the wizard's import window does.
ExitStatus runImport(AppContext& context, const CommandLine& commandLine);

struct ImportOptions {
  std::string from;  // one of the offered folder names; empty: the newest
  bool templates = false;
};

// The import itself; `interrupted` (Ctrl+C) aborts it between two files.
ExitStatus importData(AppContext& context, const ImportOptions& options, const std::atomic<bool>& interrupted);

}  // namespace lv::cli
