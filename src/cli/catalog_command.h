#pragma once
// catalog: the content catalogs (demo profiles, tutorials, templates,
// resources) from the command line, through the same tab logic and row
// actions as the wizard's catalog pages.
//
//   catalog list KIND [--refresh] [--json]
//   catalog download KIND --all|ITEM...
//   catalog install|uninstall KIND ITEM... [--yes|--no]
//   catalog run KIND ITEM
//   catalog open KIND ITEM
//
// KIND is profiles, tutorials, templates or resources; items go by their
// display name, ignoring case. Done when each item ends as asked.
#include "cli/command_line.h"
#include "core/app_context.h"
#include "core/exit_status.h"

namespace lv::cli {

inline constexpr const char* kCatalogUsage =
    "catalog list KIND [--refresh] [--json] | catalog download KIND --all|ITEM... | "
    "catalog install|uninstall KIND ITEM... [--yes|--no] | catalog run|open KIND ITEM";

ExitStatus runCatalog(AppContext& context, const CommandLine& commandLine);

}  // namespace lv::cli
