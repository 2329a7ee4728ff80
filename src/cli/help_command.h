#pragma once
#include "core/app_context.h"
#include "cli/command_line.h"
#include "core/exit_status.h"

namespace lv::cli {

inline constexpr const char* kHelpUsage = "help [PAGE] [--refresh]";

// help [PAGE] [--refresh]: fetches the help files as the wizard's Help button
// does (--refresh: fetched again) and prints the page's topic as a file URL.
ExitStatus runHelp(AppContext& context, const CommandLine& commandLine);

// A host path as a file URL: every byte but the unreserved ones and '/'
// percent-encoded, so that a browser opens exactly that file.
std::string fileUrl(const std::string& hostPath);

}  // namespace lv::cli
