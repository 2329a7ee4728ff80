/*
 * Walks a component table to refresh states, install, uninstall, download and delete downloads,
 * handing each record to the ComponentActions seam and turning its answers into one 1 or -1 result
 * for the run. Install runs first pass through repairPrelude, which asks the user and repairs
 * while any record is in a broken state. Each run except a refresh or a deletion first marks the
 * records it will touch as Pending and clears the action text of the others, so the page shows
 * which rows belong to the run. Download runs ask the user what to do on each failure and can
 * share one ignore-all flag across calls.
 */
#include "components/batch_operations.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "core/installer_constants.h"
#include "components/component_states.h"
#include "platform/log.h"
#include "platform/text.h"
#include "platform/win_types.h"

namespace lv {

namespace {
// The success messages are formatted into a buffer of this many characters.
constexpr size_t kMessageBuffer = 512;

// Truncates to 511 characters, which is what a 512-character buffer holds with its terminator.
std::string cut(std::string text) {
  if (text.size() > kMessageBuffer - 1) text.resize(kMessageBuffer - 1);
  return text;
}

// Text for the log line that records the user's answer; Closed gives "closed".
const char* choiceName(DownloadFailureChoice choice) {
  switch (choice) {
    case DownloadFailureChoice::Retry: return "retry";
    case DownloadFailureChoice::Ignore: return "ignore";
    case DownloadFailureChoice::IgnoreAll: return "ignore-all";
    case DownloadFailureChoice::Quit: return "quit";
    case DownloadFailureChoice::Closed: break;
  }
  return "closed";
}

// "3 components: Installed 1, Not Installed 2", states in the table's order.
std::string stateSummary(nvInstallManagerBase& table) {
  // A vector rather than a map keeps the states in first-seen order; each state is found by a
  // linear search.
  std::vector<std::pair<std::string, int>> counts;
  for (int i = 0; i < table.count(); ++i) {
    const std::string state = table.record(i).state();
    auto it = std::find_if(counts.begin(), counts.end(), [&](const auto& c) { return c.first == state; });
    if (it == counts.end()) {
      counts.emplace_back(state, 1);
    } else {
      ++it->second;
    }
  }
  std::string text = format("%d components", table.count());
  for (size_t i = 0; i < counts.size(); ++i) {
    text += format("%s%s %d", i ? ", " : ": ", counts[i].first, counts[i].second);
  }
  return text;
}
}  // namespace

bool isBrokenState(const std::string& s) {
  return s == state_text::kVersionMismatch || s == state_text::kMultipleVersions ||
         s == state_text::kReinstallNeeded || s == state_text::kIncompleteModule;
}

bool BatchOperations::needsRepair(const ComponentRecord& record) { return isBrokenState(record.state()); }

std::string BatchOperations::cacheRoot() const {
  return platform::userVisiblePath(format("%s\\%s", context_.appPath, std::string(kInstallDataFolder)));
}

// Wrapped in inOneReading so the probes can reuse one machine scan for all records. A missing
// record gets Not Installed here; a present one has its state written by getComponentState. Any
// record that is missing or not Installed makes the result -1, but the loop still visits every
// record.
int BatchOperations::refreshStates(nvInstallManagerBase& table) {
  int result = 1;
  actions_.inOneReading([&] {
    for (int i = 0; i < table.count(); ++i) {
      ComponentRecord& r = table.record(i);
      if (!actions_.isComponentInstalled(r)) {
        r.setState(state_text::kNotInstalled);
        result = -1;
      } else if (!actions_.getComponentState(r)) {
        result = -1;
      }
    }
  });
  if (!table.empty()) platform::logEvent("refresh", stateSummary(table));
  return result;
}

bool BatchOperations::repairPrelude(nvInstallManagerBase& table) {
  if (table.empty()) return true;
  while (true) {
    bool broken = false;
    // Stops at the first broken record, since one is enough to ask.
    for (int i = 0; i < table.count() && !broken; ++i) broken = needsRepair(table.record(i));
    if (!broken) return true;
    if (context_.ask(QuestionId::Repair, kRepairQuestion, win::MB_YESNO) != win::IDYES) return false;
    // Repairs in table order and stops at the first failure; the refresh below then decides
    // whether the loop asks again.
    for (int i = 0; i < table.count(); ++i) {
      if (actions_.repairComponent(table.record(i)) <= 0) break;
    }
    refreshStates(table);
  }
}

void BatchOperations::markPending(nvInstallManagerBase& table, const std::vector<int>& inRun) {
  for (int i = 0; i < table.count(); ++i) {
    const bool pending = std::find(inRun.begin(), inRun.end(), i) != inRun.end();
    table.record(i).setAction(pending ? action_text::kPending : "");
  }
}

int BatchOperations::installRange(nvInstallManagerBase& table, int first, int last) {
  if (!repairPrelude(table)) return -1;
  std::vector<int> run;
  // Clamps to the table: a first below 0 starts at 0, and a last past the end stops at the last
  // record; an empty range installs nothing and returns 1 after the repair pass.
  for (int i = std::max(first, 0); i <= last && i < table.count(); ++i) run.push_back(i);
  markPending(table, run);
  for (int index : run) {
    // Positions count from first: with first 2 and last 4 the dialogs read 1, 2 and 3 of 3.
    if (actions_.installComponent(table.record(index), index - first + 1, last - first + 1) <= 0) return -1;
  }
  return 1;
}

int BatchOperations::installSelection(nvInstallManagerBase& table, const int (&indices)[5]) {
  if (!repairPrelude(table)) return -1;
  // All five indices are marked before any is checked; an out-of-range index stops the run only
  // when it is reached, after the earlier installs.
  markPending(table, std::vector<int>(std::begin(indices), std::end(indices)));
  for (int i = 0; i < 5; ++i) {
    if (indices[i] < 0 || indices[i] >= table.count()) return -1;
    if (actions_.installComponent(table.record(indices[i]), i + 1, 5) < 1) return -1;
  }
  return 1;
}

int BatchOperations::downloadAll(nvInstallManagerBase& table, bool showSuccess, bool* ignoreAll) {
  std::vector<int> all(static_cast<size_t>(table.count()));
  for (int i = 0; i < table.count(); ++i) all[static_cast<size_t>(i)] = i;
  return downloadSelection(all.data(), table, table.count(), showSuccess, ignoreAll);
}

int BatchOperations::downloadSelection(const int* indices, nvInstallManagerBase& table, int count, bool showSuccess,
                                       bool* ignoreAll) {
  // Every index is checked before anything is marked, so bad input leaves the table untouched.
  if (!indices || !ignoreAll || count < 1) return -1;
  for (int i = 0; i < count; ++i) {
    if (indices[i] < 0 || indices[i] >= table.count()) return -1;
  }
  markPending(table, std::vector<int>(indices, indices + count));
  std::vector<std::string> failed;
  for (int i = 0; i < count; ++i) {
    ComponentRecord& r = table.record(indices[i]);
    bool downloaded = false;
    // Tries again after each failure until the download succeeds or the user gives up on it. Once
    // *ignoreAll is set, by this run or an earlier one sharing the flag, a failure is recorded
    // without asking.
    while (!(downloaded = actions_.downloadComponent(r, i + 1, count) >= 1) && !*ignoreAll) {
      const std::string question = format(kComponentDownloadFailedFormat, r.fileName);
      logQuestion(QuestionId::DownloadFailure, question);
      const auto choice = context_.ui().askDownloadFailure(QuestionId::DownloadFailure, question);
      logAnswer(QuestionId::DownloadFailure, choiceName(choice));
      if (choice == DownloadFailureChoice::Retry) continue;
      if (choice == DownloadFailureChoice::Ignore) break;
      if (choice == DownloadFailureChoice::IgnoreAll) {
        *ignoreAll = true;
        break;
      }
      return -1;  // Quit, or the dialog closed without a choice
    }
    // Ignored failures are only collected for the summary; the run still returns 1.
    if (!downloaded) failed.push_back(r.fileName);
  }
  // A message appears only when showSuccess is set: on full success it names the cache root,
  // otherwise it lists the failed file names, one per indented line.
  if (showSuccess && failed.empty()) {
    context_.messageBox(cut(format(kDownloadedMessageFormat, cacheRoot())), win::MB_OK);
  } else if (showSuccess) {
    std::string names;
    for (const std::string& name : failed) names += "  " + name + "\n";
    // failed is not empty in this branch, so there is a trailing newline after the last name to
    // drop.
    names.pop_back();
    context_.messageBox(format(kSomeNotDownloadedFormat, static_cast<int>(failed.size()), count, names, cacheRoot()),
                        win::MB_OK);
  }
  return 1;
}

int BatchOperations::uninstallRange(nvInstallManagerBase& table, int first, int last) {
  std::vector<int> run;
  for (int i = std::max(first, 0); i <= last && i < table.count(); ++i) run.push_back(i);
  markPending(table, run);
  // Uninstalls in reverse table order, and the position counts back from last: with first 2 and
  // last 4 the order is 4, 3, 2, reading 1, 2 and 3 of 3.
  for (auto it = run.rbegin(); it != run.rend(); ++it) {
    if (actions_.uninstallComponent(table.record(*it), last - *it + 1, last - first + 1) <= 0) return -1;
  }
  return 1;
}

int BatchOperations::deleteDownloads(bool onlyForceReload, nvInstallManagerBase& table, bool showSuccess) {
  for (int i = 0; i < table.count(); ++i) {
    ComponentRecord& r = table.record(i);
    // With onlyForceReload, records without forceReload are skipped, but they still count toward
    // the position and the total.
    if (onlyForceReload && !r.forceReload) continue;
    // Stops at the first failed deletion; deleteComponentDownload has already shown its own
    // message box for it.
    if (actions_.deleteComponentDownload(i + 1, r, table.count()) <= 0) return -1;
  }
  if (showSuccess) context_.messageBox(cut(format(kDeletedMessageFormat, cacheRoot())), win::MB_OK);
  return 1;
}

}  // namespace lv
