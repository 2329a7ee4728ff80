#include "cli/component_commands.h"

#include <cstdio>
#include <string>
#include <vector>

#include "cli/named_records.h"
#include "cli/repair_question_limit.h"
#include "actions/machine_component_actions.h"
#include "components/batch_operations.h"
#include "components/component_states.h"

namespace lv::cli {

namespace {

bool rejectOptions(const char* command, const char* usage, const CommandLine& commandLine) {
  for (const auto& a : commandLine.arguments) {
    if (a.rfind("--", 0) == 0) {
      std::fprintf(stderr, "%s: unknown option '%s'. Usage: %s\n", command, a.c_str(), usage);
      return true;
    }
  }
  return false;
}

// The rows of a command that needs at least one name; false on a usage error.
bool requiredRows(const char* command, const char* usage, const CommandLine& commandLine,
                  std::vector<const ComponentRow*>& rows) {
  if (rejectOptions(command, usage, commandLine)) return false;
  if (commandLine.arguments.empty()) {
    std::fprintf(stderr, "%s: name at least one component. Usage: %s\n", command, usage);
    return false;
  }
  return namedRows(command, commandLine.arguments, RecordScope::Components, rows);
}

// Prints every record's state and action; done when the run itself succeeded
// (`ran` 1) and each record's state is `wanted`: a failed action whose
// leftovers satisfy a probe is still a failure.
ExitStatus report(const nvInstallManagerBase& table, const char* wanted, int ran) {
  ExitStatus status = ran >= 1 ? ExitStatus::Done : ExitStatus::Failed;
  for (int i = 0; i < table.count(); ++i) {
    const ComponentRecord& r = table.record(i);
    std::printf("%-40s %-18s %s\n", r.componentName.c_str(), r.state().c_str(), r.action().c_str());
    if (r.state() != wanted) status = ExitStatus::Failed;
  }
  std::fflush(stdout);
  return status;
}

// Runs `body` with the repair question limited, then refreshes the states;
// the result is the body's.
template <typename Body>
int runBatch(const AppContext& context, const CommandLine& commandLine, nvInstallManagerBase& table, Body body) {
  AppContext limited = context.withUserInterface(std::make_shared<RepairQuestionLimit>(context.sharedUserInterface()));
  MachineComponentActions actions(limited);
  actions.setRedownload(commandLine.redownload);
  BatchOperations batch(limited, actions);
  // The repair prelude reads the states, as a page shows them on activation.
  batch.refreshStates(table);
  const int result = body(batch);
  batch.refreshStates(table);
  return result;
}

// A command on the components named on its command line: `run` over their
// table, then each must end in the state `wanted`.
template <typename Run>
ExitStatus runOnNamed(AppContext& context, const CommandLine& commandLine, const char* command, const char* usage,
               const char* wanted, Run run) {
  std::vector<const ComponentRow*> rows;
  if (!requiredRows(command, usage, commandLine, rows)) return ExitStatus::Usage;
  // Installs download into the cache beside the installer; removals do not.
  if (std::string_view(wanted) == state_text::kInstalled && !cacheFolderWritable(context, command)) {
    return ExitStatus::Failed;
  }
  RecordSelection selection;
  selection.fill(context, rows);
  const int ran = runBatch(context, commandLine, selection.table,
                           [&](BatchOperations& batch) { return run(batch, selection.table); });
  return report(selection.table, wanted, ran);
}

constexpr const char* kInstallUsage = "install NAME... [--yes|--no]";
constexpr const char* kUninstallUsage = "uninstall NAME...";
constexpr const char* kRepairUsage = "repair [NAME...] [--yes|--no]";

}  // namespace

ExitStatus runInstall(AppContext& context, const CommandLine& commandLine) {
  return runOnNamed(context, commandLine, "install", kInstallUsage, state_text::kInstalled,
                    [](BatchOperations& batch, nvInstallManagerBase& table) {
                      return batch.installRange(table, 0, table.count() - 1);
                    });
}

ExitStatus runUninstall(AppContext& context, const CommandLine& commandLine) {
  return runOnNamed(context, commandLine, "uninstall", kUninstallUsage, state_text::kNotInstalled,
                    [](BatchOperations& batch, nvInstallManagerBase& table) {
                      return batch.uninstallRange(table, 0, table.count() - 1);
                    });
}

ExitStatus runRepair(AppContext& context, const CommandLine& commandLine) {
  if (rejectOptions("repair", kRepairUsage, commandLine)) return ExitStatus::Usage;
  const bool named = !commandLine.arguments.empty();
  std::vector<const ComponentRow*> rows;
  if (!named) {
    rows = knownRows(RecordScope::Components);
  } else if (!namedRows("repair", commandLine.arguments, RecordScope::Components, rows)) {
    return ExitStatus::Usage;
  }
  if (!cacheFolderWritable(context, "repair")) return ExitStatus::Failed;
  RecordSelection selection;
  selection.fill(context, rows);
  // The broken ones are repaired by the install run's repair pass and then
  // installed again; copies report into the same sinks.
  nvInstallManagerBase broken;
  const int ran = runBatch(context, commandLine, selection.table, [&](BatchOperations& batch) {
    std::vector<ComponentRecord> records;
    for (int i = 0; i < selection.table.count(); ++i) {
      if (BatchOperations::needsRepair(selection.table.record(i))) records.push_back(selection.table.record(i));
    }
    broken.fill(records);
    if (broken.empty()) {
      std::fprintf(stderr, "No component needs a repair.\n");
      return 1;
    }
    return batch.installRange(broken, 0, broken.count() - 1);
  });
  const ExitStatus status = report(named ? selection.table : broken, state_text::kInstalled, ran);
  return broken.empty() ? ExitStatus::NothingToDo : status;
}

}  // namespace lv::cli
