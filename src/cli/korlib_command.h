#pragma once
// korlib: the array library build in use in the runtime's folder, and the
// change to another build, as the modules page's "Korlib Options" do them.
#include "cli/command_line.h"
#include "core/app_context.h"
#include "core/exit_status.h"

namespace lv::cli {

// korlib: prints the build's label and state, a tab between; done only for
// "Ok". korlib --set N|LABEL: puts that build in place first; an IPP build
// without the IPP module installed is refused.
ExitStatus runKorlib(AppContext& context, const CommandLine& commandLine);

}  // namespace lv::cli
