/*
 * Runs status. For each wizard page it builds that page's records, refreshes their states through
 * BatchOperations, and appends them to one output string, as JSON or as text. The string is
 * written once at the end.
 */
#include "cli/status_command.h"

#include <cstdio>
#include <string>

#include "components/wizard_pages.h"
#include "components/batch_operations.h"
#include "actions/machine_component_actions.h"
#include "cli/json_text.h"
#include "platform/log.h"

namespace lv::cli {

ExitStatus runStatus(AppContext& context, const CommandLine& commandLine) {
  bool json = false;
  for (const auto& a : commandLine.arguments) {
    if (a == "--json") {
      json = true;
    } else {
      std::fprintf(stderr, "status: unknown argument '%s'. Usage: status [--json]\n", a.c_str());
      return ExitStatus::Usage;
    }
  }
  MachineComponentActions actions(context);
  BatchOperations batch(context, actions);
  std::string out = json ? "[" : "";
  bool firstPage = true;
  for (const WizardPageInfo& page : wizardPages()) {
    std::vector<RowSinks> sinks;
    nvInstallManagerBase table;
    // A fresh table and fresh sinks are made for each page, and they stay alive while that page's
    // records are refreshed and printed.
    table.fill(buildComponentRecords(context, page.rows, sinks));
    batch.refreshStates(table);
    if (json) {
      out += std::string(firstPage ? "" : ",") + "\n  {\"page\": " + jsonString(page.headerText) +
             ", \"pageName\": " + jsonString(page.pageName) + ", \"components\": [";
      for (int i = 0; i < table.count(); ++i) {
        out += std::string(i ? ", " : "") + "{\"name\": " + jsonString(table.record(i).componentName) +
               ", \"state\": " + jsonString(table.record(i).state()) + "}";
      }
      out += "]}";
    } else if (!table.empty()) {
      out += std::string(firstPage ? "" : "\n") + page.headerText + "\n";
      for (int i = 0; i < table.count(); ++i) {
        // Each line has 512 bytes; snprintf cuts off a longer name and state.
        char line[512];
        std::snprintf(line, sizeof line, "  %-40s %s\n", table.record(i).componentName.c_str(),
                      table.record(i).state().c_str());
        out += line;
      }
    } else {
      continue;
    }
    firstPage = false;
  }
  if (json) {
    // After the pages: the log of the machine's last logged run, or null.
    const auto log = platform::lastRunLog(context.machine().root());
    // The comma depends on whether any page was written before it. Without a log, the value is
    // JSON null.
    out += std::string(firstPage ? "" : ",") + "\n  {\"lastRunLog\": " + (log ? jsonString(log->string()) : "null") +
           "}\n]\n";
  }
  std::fputs(out.c_str(), stdout);
  return ExitStatus::Done;
}

}  // namespace lv::cli
