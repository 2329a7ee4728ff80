/*
 * Parses the download command, which takes either --all or a list of names but never both and
 * never neither. It resolves them to records, checks that the cache folder is writable, and runs
 * the batch download over those records. Success is then judged by which files are actually in the
 * cache, not by the batch's result alone.
 */
#include "cli/download_command.h"

#include <cstdio>

#include "core/start_up.h"
#include "cli/named_records.h"
#include "actions/machine_component_actions.h"
#include "components/batch_operations.h"
#include "engine/http_download.h"

namespace lv::cli {

ExitStatus runDownload(AppContext& context, const CommandLine& commandLine) {
  bool all = false;
  std::vector<std::string> names;
  for (const auto& a : commandLine.arguments) {
    if (a == "--all") {
      all = true;
    } else if (a.rfind("--", 0) == 0) {
      std::fprintf(stderr, "download: unknown option '%s'. Usage: download --all | download NAME...\n", a.c_str());
      return ExitStatus::Usage;
    } else {
      names.push_back(a);
    }
  }
  // True both when --all comes with names and when nothing was given, as with "download --all x"
  // or a bare "download".
  if (all == !names.empty()) {
    std::fprintf(stderr, "Usage: download --all | download NAME...\n");
    return ExitStatus::Usage;
  }
  std::vector<const ComponentRow*> rows;
  if (all) {
    rows = knownRows(RecordScope::Everything);
  } else if (!namedRows("download", names, RecordScope::Everything, rows)) {
    return ExitStatus::Usage;
  }
  if (!cacheFolderWritable(context, "download")) return ExitStatus::Failed;
  RecordSelection selection;
  selection.fill(context, rows);
  MachineComponentActions actions(context);
  actions.setRedownload(commandLine.redownload);
  BatchOperations batch(context, actions);
  bool ignoreAll = false;
  const int result = batch.downloadAll(selection.table, true, &ignoreAll);
  // Done only when every file is in the cache, ignored failures or not.
  int missing = 0;
  for (int i = 0; i < selection.table.count(); ++i) {
    const ComponentRecord& r = selection.table.record(i);
    // Every record's target is checked after the batch, so a download whose failure was ignored
    // still fails the command, and each missing file is listed.
    if (!fileExists(context.files(), downloadPathsFor(r.downloadFolder, r.fileName).target)) {
      std::fprintf(stderr, "Not downloaded: %s (%s)\n", r.componentName.c_str(), r.fileName.c_str());
      ++missing;
    }
  }
  // Only when every file is present does the batch's own result decide the exit status.
  return missing == 0 ? exitStatusOf(result) : ExitStatus::Failed;
}

}  // namespace lv::cli
