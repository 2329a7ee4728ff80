/*
 * Runs BatchOperations against a fake action set that records each call as text and returns
 * scripted results per component. Each Fixture builds a fresh TestWorld and a table of records
 * named C0, C1 and so on. Questions are answered from the world's scripted user interface and read
 * back through asked(). A test sets the fake's states and results, calls one batch method, then
 * checks the return value, the call log, the row actions and the questions asked.
 */
#include <gtest/gtest.h>

#include <map>

#include "components/batch_operations.h"
#include "components/component_states.h"
#include "platform/win_types.h"
#include "support/test_support.h"

using namespace lv;

namespace {

// Actions that answer from a script per component and record every call.
class FakeActions : public ComponentActions {
 public:
  // getComponentState reads this map with operator[], so a missing name is handed to setState as
  // an empty string.
  std::map<std::string, std::string> states;  // absent when not installed
  // Each call takes the front value of the list. An empty or absent list yields 1, so {-1} means
  // one failure and then successes.
  std::map<std::string, std::vector<int>> results;  // popped per call; default 1
  std::vector<std::string> calls;
  // A repair changes the state only when it returns a positive value and the component has an
  // entry here.
  std::map<std::string, std::string> repairTo;  // state after a successful repair

  // operator[] creates an empty list for an unknown name, which then falls through to the default
  // of 1.
  int next(const std::string& name) {
    auto& r = results[name];
    if (r.empty()) return 1;
    int v = r.front();
    r.erase(r.begin());
    return v;
  }
  bool isComponentInstalled(const ComponentRecord& r) override { return states.count(r.componentName) > 0; }
  bool getComponentState(const ComponentRecord& r) override {
    r.setState(states[r.componentName]);
    return r.state() == state_text::kInstalled;
  }
  int installComponent(ComponentRecord& r, int p, int t) override { return log("install", r, p, t); }
  int uninstallComponent(ComponentRecord& r, int p, int t) override { return log("uninstall", r, p, t); }
  int downloadComponent(ComponentRecord& r, int p, int t) override { return log("download", r, p, t); }
  int deleteComponentDownload(int p, ComponentRecord& r, int t) override { return log("delete", r, p, t); }
  // Repairs are logged without a position or total.
  int repairComponent(ComponentRecord& r) override {
    calls.push_back("repair " + r.componentName);
    int v = next(r.componentName);
    if (v > 0 && repairTo.count(r.componentName)) states[r.componentName] = repairTo[r.componentName];
    return v;
  }
  // Each entry is written as "verb name position/total action", for example "install C1 2/3
  // Pending", so the tests can check order, numbering and marking together.
  int log(const char* what, ComponentRecord& r, int p, int t) {
    calls.push_back(std::string(what) + " " + r.componentName + " " + std::to_string(p) + "/" + std::to_string(t) +
                    " " + r.action());
    return next(r.componentName);
  }
};

struct Fixture {
  test::TestWorld w;
  FakeActions actions;
  BatchOperations ops{w.context, actions};
  nvInstallManagerBase table;
  // Row i is named "Ci" with download file "Ci.exe". The eighth argument is true only for row 0;
  // DeleteDownloads relies on that as its forceReload flag.
  explicit Fixture(int records) {
    std::vector<ComponentRecord> rows;
    for (int i = 0; i < records; ++i) {
      std::string n = "C" + std::to_string(i);
      rows.emplace_back(n, "http://127.0.0.1:9/" + n, n + ".exe", "", "", false, 0, i == 0, makeSink(), makeSink(),
                        makeSink(), "Test");
    }
    table.fill(rows);
  }
  // Returns the row's action text, which is empty until a batch marks the row.
  std::string action(int i) { return table.record(i).action(); }
};

}  // namespace

TEST(BatchOperations, RefreshStates) {
  // An empty table counts as all installed and returns 1.
  Fixture empty(0);
  EXPECT_EQ(empty.ops.refreshStates(empty.table), 1);
  Fixture f(3);
  f.actions.states = {{"C0", "Installed"}, {"C1", "Version Mismatch"}};
  // Any component that is not Installed makes the result -1. C2 has no state in the fake and is
  // shown as "Not Installed".
  EXPECT_EQ(f.ops.refreshStates(f.table), -1);
  EXPECT_EQ(f.table.record(0).state(), "Installed");
  EXPECT_EQ(f.table.record(1).state(), "Version Mismatch");
  EXPECT_EQ(f.table.record(2).state(), "Not Installed");
  f.actions.states["C1"] = f.actions.states["C2"] = "Installed";
  EXPECT_EQ(f.ops.refreshStates(f.table), 1);
}

// The total is last - first + 1 even where rows are missing: 2..9 on four rows numbers the calls
// 1/8 and 2/8 and runs only C2 and C3. A reversed range does nothing and still returns 1.
TEST(BatchOperations, InstallRangeMarksRunsAndStopsAtAFailure) {
  struct Case {
    int first, last;
    std::vector<std::string> calls;
    std::vector<std::string> actions;
    int result;
  } cases[] = {
      {0, 2, {"install C0 1/3 Pending", "install C1 2/3 Pending", "install C2 3/3 Pending"}, {"Pending", "Pending", "Pending", ""}, 1},
      {2, 9, {"install C2 1/8 Pending", "install C3 2/8 Pending"}, {"", "", "Pending", "Pending"}, 1},
      {3, 1, {}, {"", "", "", ""}, 1},
  };
  for (const auto& c : cases) {
    Fixture f(4);
    EXPECT_EQ(f.ops.installRange(f.table, c.first, c.last), c.result);
    EXPECT_EQ(f.actions.calls, c.calls) << c.first << ".." << c.last;
    for (int i = 0; i < 4; ++i) EXPECT_EQ(f.action(i), c.actions[static_cast<size_t>(i)]) << i;
  }
  Fixture f(3);
  // A failure at C1 stops the run after two calls. C2 was already marked Pending, because every
  // row in the range is marked before any install runs.
  f.actions.results["C1"] = {-1};
  EXPECT_EQ(f.ops.installRange(f.table, 0, 2), -1);
  EXPECT_EQ(f.actions.calls.size(), 2u);
  EXPECT_EQ(f.action(2), "Pending");
}

// C1 is "Reinstall Needed", so the install is preceded by a repair question. Each Yes repairs
// every installed component, C0 included. C1's first repair returns -1 and its state stays, so the
// question comes back. Its second repair takes the default 1 and moves it to Installed, and only
// then is C1 installed.
TEST(BatchOperations, RepairPreludeAsksUntilHealthyOrRefused) {
  Fixture f(2);
  f.actions.states = {{"C0", "Installed"}, {"C1", "Reinstall Needed"}};
  // First pass: the repair fails and the component stays broken; the question comes back.
  f.actions.results["C1"] = {-1};
  f.actions.repairTo["C1"] = "Installed";
  f.w.ui.answer(win::IDYES);
  f.w.ui.answer(win::IDYES);
  f.ops.refreshStates(f.table);
  EXPECT_EQ(f.ops.installRange(f.table, 1, 1), 1);
  auto asked = f.w.ui.asked();
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0].text, kRepairQuestion);
  EXPECT_EQ(asked[0].caption, "Lumivant Vision Software 9.3.0.526 Installer");
  EXPECT_EQ(asked[0].style, win::MB_YESNO);
  EXPECT_EQ(f.actions.calls, (std::vector<std::string>{"repair C0", "repair C1", "repair C0", "repair C1",
                                                        "install C1 1/1 Pending"}));

  // Answering No returns -1 without a single call and without marking the row.
  Fixture refused(2);
  refused.actions.states = {{"C0", "Multiple Versions"}};
  refused.ops.refreshStates(refused.table);
  refused.w.ui.answer(win::IDNO);
  EXPECT_EQ(refused.ops.installRange(refused.table, 0, 1), -1);
  EXPECT_TRUE(refused.actions.calls.empty());
  EXPECT_EQ(refused.action(0), "");
}

// The five entries are run in the order given, numbered 1/5 to 5/5. Row 4 is not among them and
// stays unmarked.
TEST(BatchOperations, InstallSelectionUsesFivePositions) {
  Fixture f(6);
  const int pick[5] = {5, 0, 3, 1, 2};
  EXPECT_EQ(f.ops.installSelection(f.table, pick), 1);
  EXPECT_EQ(f.actions.calls.front(), "install C5 1/5 Pending");
  EXPECT_EQ(f.actions.calls.back(), "install C2 5/5 Pending");
  EXPECT_EQ(f.action(4), "");
}

TEST(BatchOperations, UninstallRangeRunsBackwards) {
  Fixture f(4);
  // Uninstall walks the range from last to first, so C2 gets position 1.
  EXPECT_EQ(f.ops.uninstallRange(f.table, 0, 2), 1);
  EXPECT_EQ(f.actions.calls, (std::vector<std::string>{"uninstall C2 1/3 Pending", "uninstall C1 2/3 Pending",
                                                        "uninstall C0 3/3 Pending"}));
  Fixture g(3);
  // A result of 0 also counts as a failure. It stops the run after C2 and C1.
  g.actions.results["C1"] = {0};
  EXPECT_EQ(g.ops.uninstallRange(g.table, 0, 2), -1);
  EXPECT_EQ(g.actions.calls.size(), 2u);
}

TEST(BatchOperations, DownloadFailureChoices) {
  Fixture f(3);
  // Retry repeats the same component with the same position. IgnoreAll sets the caller's flag, so
  // C2's failure asks nothing. The closing summary then names both ignored files and the download
  // folder under appDir.
  f.actions.results["C0"] = {-1, 1};  // fails once, then the retry succeeds
  f.actions.results["C1"] = {-1};
  f.actions.results["C2"] = {-1};
  f.w.ui.answer(DownloadFailureChoice::Retry);
  f.w.ui.answer(DownloadFailureChoice::IgnoreAll);
  bool ignoreAll = false;
  EXPECT_EQ(f.ops.downloadAll(f.table, true, &ignoreAll), 1);
  EXPECT_TRUE(ignoreAll);
  EXPECT_EQ(f.actions.calls, (std::vector<std::string>{"download C0 1/3 Pending", "download C0 1/3 Pending",
                                                        "download C1 2/3 Pending", "download C2 3/3 Pending"}));
  auto asked = f.w.ui.asked();
  ASSERT_EQ(asked.size(), 3u);
  EXPECT_EQ(asked[0].text, "Error - Unable to download the component 'C0.exe'");
  EXPECT_EQ(asked[1].text, "Error - Unable to download the component 'C1.exe'");
  // Ignored failures are named, never called a success; the folder is shown
  // as one whole host path.
  EXPECT_EQ(asked[2].text, "Error - 2 of 3 files could not be downloaded:\n  C1.exe\n  C2.exe\nDownload directory - " +
                               f.w.appDir.string() + "/_LumivantInstallData");
  EXPECT_EQ(asked[0].id, QuestionId::DownloadFailure);

  // Without a failure the run closes with the success message.
  f.w.ui.clear();
  // With all results back to the default 1, one success message is the only question asked.
  f.actions.results.clear();
  ignoreAll = false;
  EXPECT_EQ(f.ops.downloadAll(f.table, true, &ignoreAll), 1);
  ASSERT_EQ(f.w.ui.asked().size(), 1u);
  EXPECT_EQ(f.w.ui.asked()[0].text,
            "Successfully downloaded the files.\nDownload directory - " + f.w.appDir.string() + "/_LumivantInstallData");

  // A later run handed the flag set passes failures silently.
  ignoreAll = true;
  f.w.ui.clear();
  f.actions.results["C1"] = {-1};
  const int one[1] = {1};
  EXPECT_EQ(f.ops.downloadSelection(one, f.table, 1, false, &ignoreAll), 1);
  EXPECT_TRUE(f.w.ui.asked().empty());
}

TEST(BatchOperations, DownloadQuitOrClosedEndsTheRun) {
  // Quit and Closed both end the run after the first call with -1, and no summary follows.
  for (auto choice : {DownloadFailureChoice::Quit, DownloadFailureChoice::Closed}) {
    Fixture f(2);
    f.actions.results["C0"] = {-1};
    f.w.ui.answer(choice);
    bool ignoreAll = false;
    EXPECT_EQ(f.ops.downloadAll(f.table, true, &ignoreAll), -1);
    EXPECT_EQ(f.actions.calls.size(), 1u);
    EXPECT_EQ(f.w.ui.asked().size(), 1u);  // no success message
  }
  Fixture empty(0);
  bool flag = false;
  // Unlike refreshStates, an empty table makes downloadAll return -1, and it shows nothing.
  EXPECT_EQ(empty.ops.downloadAll(empty.table, true, &flag), -1);
  EXPECT_TRUE(empty.w.ui.asked().empty());
  Fixture f(1);
  const int zero[1] = {0};
  // This selection of row 0 returns -1 even though C0 has no scripted failure.
  EXPECT_EQ(f.ops.downloadSelection(zero, f.table, 1, false, nullptr), -1);
}

TEST(BatchOperations, DeleteDownloadsRestrictedToForcedReloads) {
  Fixture f(3);  // only C0 has forceReload
  // With true, only C0 is called, as position 1 of 3. Its action is empty, so the logged text ends
  // in a space.
  EXPECT_EQ(f.ops.deleteDownloads(true, f.table, false), 1);
  EXPECT_EQ(f.actions.calls, (std::vector<std::string>{"delete C0 1/3 "}));
  f.actions.calls.clear();
  f.actions.results["C1"] = {-1};
  // With false, every row is attempted. C1's failure stops the run after two calls, and no message
  // is shown.
  EXPECT_EQ(f.ops.deleteDownloads(false, f.table, true), -1);
  EXPECT_EQ(f.actions.calls.size(), 2u);
  EXPECT_TRUE(f.w.ui.asked().empty());
}
