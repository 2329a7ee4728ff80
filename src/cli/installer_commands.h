#pragma once
// The welcome page's jobs without the wizard: the installer builds kept side
// by side, switching between them, and the installer copy.
#include "cli/command_line.h"
#include "cli/named_records.h"
#include "core/app_context.h"
#include "core/exit_status.h"

namespace lv::cli {

// The welcome page's catalogue: every row of the pages an installer copy
// serves, in the sheet's order, and the help record.
struct WelcomeCatalogue {
  RecordSelection records;
  RecordSelection help;
  void fill(const AppContext& context);
};

inline constexpr const char* kCopyUsage = "copy [--to DIR] [--only NAME...]";

// installers [--json]: moves other builds beside the installer away, as the
// welcome page does, and lists the builds with their labels.
ExitStatus runInstallers(AppContext& context, const CommandLine& commandLine);
// switch LABEL [--no-start]
ExitStatus runSwitch(AppContext& context, const CommandLine& commandLine);
// copy [--to DIR] [--only NAME...]
ExitStatus runCopy(AppContext& context, const CommandLine& commandLine);
// delete-copy
ExitStatus runDeleteCopy(AppContext& context, const CommandLine& commandLine);

}  // namespace lv::cli
