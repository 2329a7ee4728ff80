#include "cli/component_commands.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/named_records.h"
#include "cli/repair_question_limit.h"
#include "actions/extension_rules.h"
#include "actions/machine_component_actions.h"
#include "components/batch_operations.h"
#include "components/component_states.h"
#include "components/installation_probes.h"
#include "components/wizard_pages.h"
#include "platform/text.h"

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

// Prints the state and action of each of `rows` (every record when empty);
// done when the run itself succeeded (`ran` 1) and each of their states is
// `wanted`: a failed action whose leftovers satisfy a probe is still a
// failure.
ExitStatus report(const nvInstallManagerBase& table, const char* wanted, int ran, std::vector<int> rows = {}) {
  if (rows.empty()) {
    for (int i = 0; i < table.count(); ++i) rows.push_back(i);
  }
  ExitStatus status = ran >= 1 ? ExitStatus::Done : ExitStatus::Failed;
  for (int i : rows) {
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

constexpr const char* kInstallUsage = "install NAME... | install --group GROUP [--yes|--no]";
constexpr const char* kUninstallUsage = "uninstall NAME... | uninstall --group GROUP";
constexpr const char* kRepairUsage = "repair [NAME...] [--yes|--no]";

// The extensions page's rows, for its rules: the same batch runs as the
// page's buttons, each followed by a state refresh as the page's wrappers do.
class ExtensionTable : public ExtensionBatches {
 public:
  ExtensionTable(const AppContext& context, BatchOperations& batch) : batch_(batch) {
    std::vector<const ComponentRow*> rows;
    for (const ComponentRow& row : wizardPage(WizardPageId::Extensions).rows) rows.push_back(&row);
    selection_.fill(context, rows);
    batch_.refreshStates(table());
  }
  nvInstallManagerBase& table() { return selection_.table; }
  int installRange(int first, int last) override { return refreshed(batch_.installRange(table(), first, last)); }
  int installSelection(const int (&rows)[5]) override { return refreshed(batch_.installSelection(table(), rows)); }
  int uninstallRange(int first, int last) override {
    return refreshed(batch_.uninstallRange(table(), first, last));
  }
  std::string stateOf(int row) const override { return selection_.table.record(row).state(); }

 private:
  int refreshed(int result) {
    batch_.refreshStates(table());
    return result;
  }
  BatchOperations& batch_;
  RecordSelection selection_;
};

int extensionRow(const std::string& name) {
  const auto rows = wizardPage(WizardPageId::Extensions).rows;
  for (size_t i = 0; i < rows.size(); ++i) {
    if (equalsIgnoreCase(rows[i].componentName, name)) return static_cast<int>(i);
  }
  return -1;
}

bool isOpenCv2(int row) { return row == extension_row::kOpenCv231 || row == extension_row::kOpenCv242; }

// The runtime's Python DLL follows an install or removal of Python 2.6.6;
// a rename that fails fails the command, though the run itself stands.
int afterPython(const AppContext& context, const nvInstallManagerBase& table, int result) {
  for (int i = 0; i < table.count(); ++i) {
    if (extensionRow(table.record(i).componentName) == extension_row::kPython &&
        followPython(context, WithoutRuntime::Pass) < 0)
      return -1;
  }
  return result;
}

// "--group NAME" or "--group=NAME" as the only words: the group, else null.
// `given` tells whether the option was there at all.
const ExtensionGroup* groupOption(const char* command, const char* usage, const CommandLine& commandLine,
                                  bool& given) {
  const auto& a = commandLine.arguments;
  given = !a.empty() && (a[0] == "--group" || a[0].rfind("--group=", 0) == 0);
  if (!given) return nullptr;
  std::string name;
  if (a[0] == "--group" && a.size() == 2) name = a[1];
  if (a[0] != "--group" && a.size() == 1) name = a[0].substr(8);
  const ExtensionGroup* group = extensionGroupNamed(name);
  if (!group) {
    std::fprintf(stderr, "%s: --group takes one of these groups (names ignore case):\n", command);
    for (const ExtensionGroup& g : extensionGroups()) std::fprintf(stderr, "  %s\n", g.name);
    std::fprintf(stderr, "Usage: %s\n", usage);
  }
  return group;
}

// What a group's Install or Uninstall button does on the extensions page;
// the rows it acts on must end `wanted`.
ExitStatus runGroup(AppContext& context, const CommandLine& commandLine, const ExtensionGroup& group, bool install) {
  if (install && !cacheFolderWritable(context, "install")) return ExitStatus::Failed;
  AppContext limited = context.withUserInterface(std::make_shared<RepairQuestionLimit>(context.sharedUserInterface()));
  MachineComponentActions actions(limited);
  actions.setRedownload(commandLine.redownload);
  BatchOperations batch(limited, actions);
  ExtensionTable extensions(limited, batch);
  std::vector<int> rows;
  if (!install) {
    for (int i = group.first; i <= group.last; ++i) rows.push_back(i);
  } else if (group.installLast < 0) {
    rows.assign(std::begin(group.installList), std::end(group.installList));
  } else {
    for (int i = 0; i <= group.installLast; ++i) rows.push_back(i);
  }
  const int ran = install ? installExtensionGroup(limited, group, extensions, WithoutRuntime::Pass)
                          : uninstallExtensionGroup(limited, group, extensions, WithoutRuntime::Pass);
  return report(extensions.table(), install ? state_text::kInstalled : state_text::kNotInstalled, ran, rows);
}

}  // namespace

ExitStatus runInstall(AppContext& context, const CommandLine& commandLine) {
  bool grouped = false;
  const ExtensionGroup* group = groupOption("install", kInstallUsage, commandLine, grouped);
  if (grouped) return group ? runGroup(context, commandLine, *group, true) : ExitStatus::Usage;
  std::vector<int> openCv;
  for (const std::string& name : commandLine.arguments) {
    const int row = extensionRow(name);
    if (isOpenCv2(row) && std::find(openCv.begin(), openCv.end(), row) == openCv.end()) openCv.push_back(row);
  }
  if (openCv.size() > 1) {
    std::fprintf(stderr, "install: only one of %s and %s can be installed on a computer.\n",
                 component_name::kOpenCv231, component_name::kOpenCv242);
    return ExitStatus::Usage;
  }
  return runOnNamed(context, commandLine, "install", kInstallUsage, state_text::kInstalled,
                    [&](BatchOperations& batch, nvInstallManagerBase& table) {
                      if (!openCv.empty()) {
                        ExtensionTable extensions(context, batch);
                        if (!makeRoomForOpenCv(context, openCv.front(), extensions)) return -1;
                        batch.refreshStates(table);
                      }
                      return afterPython(context, table, batch.installRange(table, 0, table.count() - 1));
                    });
}

ExitStatus runUninstall(AppContext& context, const CommandLine& commandLine) {
  bool grouped = false;
  const ExtensionGroup* group = groupOption("uninstall", kUninstallUsage, commandLine, grouped);
  if (grouped) return group ? runGroup(context, commandLine, *group, false) : ExitStatus::Usage;
  return runOnNamed(context, commandLine, "uninstall", kUninstallUsage, state_text::kNotInstalled,
                    [&](BatchOperations& batch, nvInstallManagerBase& table) {
                      return afterPython(context, table, batch.uninstallRange(table, 0, table.count() - 1));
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
