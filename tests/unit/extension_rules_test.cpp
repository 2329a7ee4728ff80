// The extensions' rules: the runtime's Python DLL following the system's
// Python 2.6, the OpenCV 2.X versions excluding each other, and what each
// group's buttons run.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "actions/extension_rules.h"
#include "actions/optional_page_rules.h"
#include "components/component_states.h"
#include "platform/files.h"
#include "platform/text.h"
#include "platform/win_types.h"
#include "platform/windows_installer.h"
#include "support/component_fixtures.h"
#include "support/test_support.h"

namespace fs = std::filesystem;
using namespace lv;

namespace {

// Runtime-folder paths: python26.dll is the runtime's own copy, and py26.dll is where that copy is
// set aside.
const std::string kDll = std::string(test::kRuntimeFolder) + "python26.dll";
const std::string kAside = std::string(test::kRuntimeFolder) + "py26.dll";

// Registers a machine-wide Python 2.6.6 product, which pythonDllStep treats as the system's
// Python.
void installPython26(const platform::Machine& machine) {
  platform::WindowsInstaller(machine).addProduct(
      {product_code::kPython266, "Python 2.6.6", "2.6.6150", win::MSIINSTALLCONTEXT_MACHINE, {}});
}

// Question texts in the order the interface was asked them.
std::vector<std::string> texts(const ScriptedUserInterface& ui) {
  std::vector<std::string> shown;
  for (const auto& a : ui.asked()) shown.push_back(a.text);
  return shown;
}

// The batch runs as the rules start them, over rows in given states; an
// uninstall leaves the rows in `stuck` as they were.
class FakeBatches : public ExtensionBatches {
 public:
  // Row states read by stateOf; a row absent here counts as not installed.
  std::map<int, std::string> states;
  // Rows whose state an uninstall leaves unchanged. Any entry here also makes every uninstallRange
  // return -1, whatever its range.
  std::vector<int> stuck;
  // Each batch call recorded as text, such as "install 0-2" or "install 7 0 1 2 4", so tests
  // compare the exact sequence of runs.
  std::vector<std::string> runs;

  int installRange(int first, int last) override {
    runs.push_back("install " + std::to_string(first) + "-" + std::to_string(last));
    return 1;
  }
  // The five-row array carries a group's own row followed by the shared rows it needs, as in
  // "install 8 0 1 2 4".
  int installSelection(const int (&rows)[5]) override {
    std::string run = "install";
    for (int r : rows) run += " " + std::to_string(r);
    runs.push_back(run);
    return 1;
  }
  int uninstallRange(int first, int last) override {
    runs.push_back("uninstall " + std::to_string(first) + "-" + std::to_string(last));
    // The range is inclusive: "uninstall 3-4" clears rows 3 and 4 unless they are stuck.
    for (int r = first; r <= last; ++r) {
      if (std::find(stuck.begin(), stuck.end(), r) == stuck.end()) states[r] = state_text::kNotInstalled;
    }
    return stuck.empty() ? 1 : -1;
  }
  std::string stateOf(int row) const override {
    auto found = states.find(row);
    return found == states.end() ? state_text::kNotInstalled : found->second;
  }
};

}  // namespace

TEST(PythonDllStep, TheRuntimesCopyFollowsTheSystemsPython) {
  struct Case {
    bool python;
    std::optional<std::string> dll, aside;            // before
    std::optional<std::string> dllAfter, asideAfter;  // after
  };
  const std::optional<std::string> none;
  // With Python 2.6 present, the runtime's python26.dll is moved to py26.dll, replacing an older
  // py26.dll. Without it, a set-aside py26.dll is moved back. If python26.dll is already in place,
  // it stays and the py26.dll beside it is removed.
  const std::vector<Case> cases = {
      {true, none, none, none, none},
      {true, "runtime's", none, none, "runtime's"},
      {true, none, "runtime's", none, "runtime's"},
      {true, "runtime's", "older", none, "runtime's"},
      {false, none, none, none, none},
      {false, "runtime's", none, "runtime's", none},
      {false, none, "runtime's", "runtime's", none},
      {false, "runtime's", "older", "runtime's", none},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.python ? "Python 2.6" : "no Python") + ", python26.dll " + c.dll.value_or("-") +
                 ", py26.dll " + c.aside.value_or("-"));
    test::TestWorld w;
    test::installRuntimeProduct(*w.machine);
    if (c.python) installPython26(*w.machine);
    if (c.dll) test::writeFile(w.machine->hostPath(kDll), *c.dll);
    if (c.aside) test::writeFile(w.machine->hostPath(kAside), *c.aside);
    // The step returns 1 in every case and asks nothing.
    EXPECT_EQ(pythonDllStep(w.context, true), 1);
    auto content = [&](const std::string& path) -> std::optional<std::string> {
      const fs::path host = w.machine->hostPath(path);
      if (!fs::exists(host)) return std::nullopt;
      return test::readFile(host);
    };
    EXPECT_EQ(content(kDll), c.dllAfter);
    EXPECT_EQ(content(kAside), c.asideAfter);
    EXPECT_TRUE(w.ui.asked().empty());
  }
}

TEST(PythonDllStep, FailuresTellOnlyWhenAllowed) {
  for (bool messages : {true, false}) {
    SCOPED_TRACE(messages ? "with messages" : "silent");
    {
      test::TestWorld w;  // no runtime
      // Without the runtime product the step returns -1 and shows kNoRuntimePathMessage only when
      // messages are allowed.
      EXPECT_EQ(pythonDllStep(w.context, messages), -1);
      EXPECT_EQ(texts(w.ui), messages ? std::vector<std::string>{kNoRuntimePathMessage} : std::vector<std::string>{});
    }
    {
      // A folder where the DLL is to go aside, with something in it: neither
      // deleted nor replaced.
      test::TestWorld w;
      test::installRuntimeProduct(*w.machine);
      installPython26(*w.machine);
      test::writeFile(w.machine->hostPath(kDll), "runtime's");
      // Writing a file inside py26.dll makes py26.dll a non-empty folder, so moving the DLL onto
      // it fails.
      test::writeFile(w.machine->hostPath(kAside) / "inside", "x");
      // The rename failure returns -2 and leaves python26.dll with its content.
      EXPECT_EQ(pythonDllStep(w.context, messages), -2);
      EXPECT_EQ(texts(w.ui), messages ? std::vector<std::string>{kPythonDllRenameFailed} : std::vector<std::string>{});
      EXPECT_EQ(test::readFile(w.machine->hostPath(kDll)), "runtime's");
    }
  }
}

TEST(ExtensionGroups, EachButtonRunsItsRows) {
  struct Case {
    const char* group;
    std::vector<std::string> install, uninstall;
  };
  // Python 3D installs rows 0-4 but uninstalls only 3-4, so the rows it shares with Python 2D
  // stay. The OpenCV 2.x groups install their own row together with rows 0, 1, 2 and 4 through one
  // selection, and uninstall only their own row.
  const std::vector<Case> cases = {
      {"Python 2D", {"install 0-2"}, {"uninstall 0-2"}},
      {"Python 3D", {"install 0-4"}, {"uninstall 3-4"}},
      {"OpenCV", {"install 0-6"}, {"uninstall 5-6"}},
      {"OpenCV 2.3.1", {"install 7 0 1 2 4"}, {"uninstall 7-7"}},
      {"OpenCV 2.4.2", {"install 8 0 1 2 4"}, {"uninstall 8-8"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.group);
    test::TestWorld w;
    const ExtensionGroup* group = extensionGroupNamed(c.group);
    ASSERT_NE(group, nullptr);
    // The group's first row must map back to that same group.
    EXPECT_EQ(extensionGroupOfRow(group->first), group);
    FakeBatches install;
    installExtensionGroup(w.context, *group, install);
    EXPECT_EQ(install.runs, c.install);
    FakeBatches uninstall;
    uninstallExtensionGroup(w.context, *group, uninstall);
    EXPECT_EQ(uninstall.runs, c.uninstall);
  }
  // Group names are looked up ignoring case, and only whole names match: "OpenCV 2.X" is no group.
  EXPECT_EQ(extensionGroupNamed("opencv 2.4.2")->installButton, 1037);
  EXPECT_EQ(extensionGroupNamed("OpenCV 2.X"), nullptr);
}

TEST(ExtensionGroups, TheOpenCv2VersionsExcludeEachOther) {
  // The expected question texts come from the same format string, with the versions in the order
  // the rules pass them; ask242 is the question when installing 2.4.2 while 2.3.1 is present.
  const std::string ask242 = format(kOpenCvExclusiveFormat, "2.3.1", "2.3.1", "2.4.2", "2.4.2", "2.3.1");
  const std::string ask231 = format(kOpenCvExclusiveFormat, "2.4.2", "2.4.2", "2.3.1", "2.3.1", "2.4.2");
  struct Case {
    const char* what;
    const char* group;
    std::map<int, std::string> states;
    std::optional<int> answer;
    bool uninstallFails;
    std::vector<std::string> asked;
    std::vector<std::string> runs;
    int result;
  };
  using namespace state_text;
  // Row 7 is OpenCV 2.3.1 and row 8 is OpenCV 2.4.2. Any state of the other row except not
  // installed raises the question, including a version mismatch or an incomplete module.
  const std::vector<Case> cases = {
      {"the other absent", "OpenCV 2.4.2", {}, std::nullopt, false, {}, {"install 8 0 1 2 4"}, 1},
      {"the other installed, No", "OpenCV 2.4.2", {{7, kInstalled}}, win::IDNO, false, {ask242}, {}, -1},
      {"the other of another version, No", "OpenCV 2.4.2", {{7, kVersionMismatch}}, win::IDNO, false, {ask242}, {},
       -1},
      {"the other installed, Yes", "OpenCV 2.3.1", {{8, kInstalled}}, win::IDYES, false, {ask231},
       {"uninstall 8-8", "install 7 0 1 2 4"}, 1},
      {"the other's uninstall fails", "OpenCV 2.4.2", {{7, kIncompleteModule}}, win::IDYES, true,
       {ask242, format(kOpenCvStillInstalledFormat, "2.3.1", "2.4.2")}, {"uninstall 7-7"}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TestWorld w;
    if (c.answer) w.ui.answer(QuestionId::OpenCvExclusive, *c.answer);
    FakeBatches batches;
    batches.states = c.states;
    // Rows 7 and 8 stay as they are after the uninstall. The other version therefore remains, and
    // the rules show the still-installed message and return -1 without installing.
    if (c.uninstallFails) batches.stuck = {7, 8};
    EXPECT_EQ(installExtensionGroup(w.context, *extensionGroupNamed(c.group), batches), c.result);
    EXPECT_EQ(texts(w.ui), c.asked);
    EXPECT_EQ(batches.runs, c.runs);
    if (!c.asked.empty()) {
      // The question carries the OpenCvExclusive id, so a scripted answer can target it, and it
      // has Yes and No buttons.
      EXPECT_EQ(w.ui.asked().front().id, QuestionId::OpenCvExclusive);
      EXPECT_EQ(w.ui.asked().front().style, static_cast<unsigned>(win::MB_YESNO));
    }
  }
}

TEST(OptionalPageRules, TheFirstBrokenRowGivesTheWarning) {
  struct Case {
    std::vector<std::string> states;
    const char* starts;  // the warning's first words, or null for none
  };
  using namespace state_text;
  // Rows are checked in order, and the first that is neither installed nor not installed picks the
  // warning. In the fourth case a not-installed row is skipped and multiple versions wins over the
  // later version mismatch.
  const std::vector<Case> cases = {
      {{kInstalled, kNotInstalled}, nullptr},
      {{kInstalled, kVersionMismatch}, "Warning: Incorrect version"},
      {{kReinstallNeeded, kMultipleVersions}, "Warning: All the dependencies"},
      {{kNotInstalled, kMultipleVersions, kVersionMismatch}, "Warning: Multiple versions"},
      {{kIncompleteModule}, "Warning: Installation for one or more components is incomplete."},
  };
  for (const Case& c : cases) {
    std::vector<ComponentRecord> records(c.states.size());
    // Each record gets only a state, leaving its other fields at their defaults.
    for (size_t i = 0; i < c.states.size(); ++i) records[i].setState(c.states[i]);
    nvInstallManagerBase table;
    table.fill(records);
    const char* warning = stateWarning(table);
    if (!c.starts) {
      EXPECT_EQ(warning, nullptr);
    } else {
      ASSERT_NE(warning, nullptr);
      // rfind starting at position 0 only matches at the start, so this checks that the warning
      // begins with the expected words.
      EXPECT_EQ(std::string(warning).rfind(c.starts, 0), 0u) << warning;
    }
  }
}
