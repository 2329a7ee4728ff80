// The modules, camera drivers, extensions and utilities pages at work in the
// wizard: which buttons each offers for each state of its rows, what each
// click runs, the runtime they need, the warning for a broken row, the
// runtime's Python DLL and the array library's build.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "actions/extension_rules.h"
#include "actions/korlib_options.h"
#include "actions/optional_page_rules.h"
#include "app/prismet_sdk_installer_sheet.h"
#include "components/component_states.h"
#include "components/installation_probes.h"
#include "fake_machine.h"
#include "modal_windows.h"
#include "pages/optional/install_modules.h"
#include "pages/optional/korlib_version_selection.h"
#include "platform/text.h"
#include "platform/win_types.h"
#include "platform/windows_installer.h"
#include "support/korlib_fixtures.h"
#include "support/repository_fixtures.h"

using namespace lv;
using test::FakeMachine;
using test::States;
namespace cn = component_name;

namespace {

// Indices of the wizard's pages, as passed to setActivePage and page().
constexpr int kExtensionsPage = 7;
constexpr int kModulesPage = 12;
constexpr int kUtilitiesPage = 13;
constexpr int kCameraDriversPage = 14;
constexpr int kOptionalPages[] = {kExtensionsPage, kModulesPage, kUtilitiesPage, kCameraDriversPage};

using Calls = std::vector<FakeMachine::Call>;

// The wizard with the four pages on one fake machine; the runtime, which
// the modules and camera drivers pages test for themselves, on the real one.
struct OptionalPagesWorld {
  // The test context; its machine holds the runtime product and its ui records every message box
  // asked.
  test::TestWorld w;
  // Shared with every FakeMachine, so a test can change a row's state after construction and every
  // page sees it.
  std::shared_ptr<States> states = std::make_shared<States>();
  // One log for all four pages, appended to by each FakeMachine in the order the batch runs.
  std::shared_ptr<Calls> calls = std::make_shared<Calls>();
  lvDPrismetSDKInstallerSheet sheet{w.context};

  // The runtime must be installed before show(), because the modules and camera drivers pages
  // check it on the real machine. `failing` names rows whose actions the fake machine fails.
  explicit OptionalPagesWorld(const States& initial, bool runtime = true, std::set<std::string> failing = {}) {
    *states = initial;
    if (runtime) test::installRuntimeProduct(*w.machine);
    // Each optional page gets its own FakeMachine, but all of them share the same state map and
    // call log.
    for (int page : kOptionalPages)
      sheet.page(page)->setComponentActions(std::make_unique<FakeMachine>(states, calls, failing));
    sheet.show();
  }
  // Looks only in the active page, so the same id on two pages (1146 on modules and camera
  // drivers) resolves to the one in view.
  QPushButton* pageButton(int id) const { return sheet.activePage()->findChild<QPushButton*>(QString::number(id)); }
  std::string label(int id) const {
    const auto* l = sheet.activePage()->findChild<QLabel*>(QString::number(id));
    return l ? l->text().toStdString() : "<none>";
  }
  // Texts of every message shown so far, in order, for comparing whole sequences at once.
  std::vector<std::string> shown() const {
    std::vector<std::string> texts;
    for (const auto& a : w.ui.asked()) texts.push_back(a.text);
    return texts;
  }
};

// The exact message expected once for each click on a modules or camera drivers button when the
// runtime cannot be found.
const std::string kRuntimeMissing =
    "Error - Lumivant 9.3.0.526 Runtime should installed on the computer before installing or removing the "
    "modules.\nPlease install Lumivant 9.3.0.526 Runtime and try again.";

// `n` calls of one kind over the rows named, numbered as the batch does.
Calls run(const char* what, const std::vector<const char*>& names) {
  // Each call carries its 1-based position and the batch size. For example, run("install", {a, b})
  // gives {install, a, 1, 2} and {install, b, 2, 2}.
  Calls calls;
  const int total = static_cast<int>(names.size());
  for (int i = 0; i < total; ++i) calls.push_back({what, names[i], i + 1, total});
  return calls;
}

// One row of the button table: page and starting states, the enabled state expected of each listed
// button id, the button to click, and the exact calls that click must run.
struct ButtonCase {
  const char* what;
  int page;
  States machine;
  std::map<int, bool> enabled;
  int click;
  Calls calls;
};

const std::vector<ButtonCase>& buttonCases() {
  using namespace state_text;
  const States python2dPart = {{cn::kPython, kInstalled}, {cn::kPyserial, kInstalled},
                               {cn::kScipy, kInstalled},  {cn::kNumpy, kInstalled}};
  // A partly installed Python 2D group, with pywin32 missing: Install and Uninstall are both
  // offered for it, while the OpenCV 1.1 and 2.x uninstall buttons stay off.
  const std::map<int, bool> python2dPartButtons = {{1029, true},  {1108, true},  {1030, false}, {1109, true},
                                                   {1031, true},  {1035, false}, {1036, true},  {1095, false},
                                                   {1037, true},  {1096, false}};
  const States openCv231 = {{cn::kOpenCv231, kInstalled}};
  const States sentinel = {{cn::kSentinel, kInstalled}};
  const std::map<int, bool> sentinelButtons = {{1046, false}, {1113, true},  {1047, true},
                                               {1048, false}, {1052, true},  {1053, false}};
  const States ipp = {{cn::kIpp, kInstalled}};
  const std::map<int, bool> ippButtons = {{1141, false}, {1142, true}, {1146, true}, {1147, false}};
  // Built once and kept static, so the returned reference stays valid across the loop.
  static const std::vector<ButtonCase> cases = {
      {"Python 2D install", kExtensionsPage, python2dPart, python2dPartButtons, 1029,
       run("install", {cn::kPython, cn::kPywin32, cn::kPyserial})},
      {"Python 2D uninstall", kExtensionsPage, python2dPart, python2dPartButtons, 1108,
       run("uninstall", {cn::kPyserial, cn::kPywin32, cn::kPython})},
      {"Python 3D install: Python 2D first", kExtensionsPage, {{cn::kNumpy, kInstalled}}, {{1030, true}, {1109, true}},
       1030,
       run("install", {cn::kPython, cn::kPywin32, cn::kPyserial, cn::kScipy, cn::kNumpy})},
      {"Python 3D uninstall: its own rows", kExtensionsPage, python2dPart, python2dPartButtons, 1109,
       run("uninstall", {cn::kNumpy, cn::kScipy})},
      {"OpenCV install: every earlier row first", kExtensionsPage, {}, {{1031, true}, {1035, false}}, 1031,
       run("install",
           {cn::kPython, cn::kPywin32, cn::kPyserial, cn::kScipy, cn::kNumpy, cn::kOpenCv11, cn::kCtypesOpenCv})},
      {"OpenCV uninstall", kExtensionsPage, {{cn::kCtypesOpenCv, kInstalled}}, {{1031, true}, {1035, true}}, 1035,
       run("uninstall", {cn::kCtypesOpenCv, cn::kOpenCv11})},
      {"OpenCV 2.3.1 install: the archive before Python, no scipy", kExtensionsPage, {}, {{1036, true}}, 1036,
       run("install", {cn::kOpenCv231, cn::kPython, cn::kPywin32, cn::kPyserial, cn::kNumpy})},
      {"OpenCV 2.4.2 install", kExtensionsPage, {}, {{1037, true}, {1096, false}}, 1037,
       run("install", {cn::kOpenCv242, cn::kPython, cn::kPywin32, cn::kPyserial, cn::kNumpy})},
      {"OpenCV 2.3.1 uninstall", kExtensionsPage, openCv231, {{1036, false}, {1095, true}, {1037, true}}, 1095,
       run("uninstall", {cn::kOpenCv231})},
      {"OpenCV 2.4.2 uninstall", kExtensionsPage, {{cn::kOpenCv242, kMultipleVersions}},
       {{1037, true}, {1096, true}}, 1096, run("uninstall", {cn::kOpenCv242})},
      {"Sentinel uninstall", kUtilitiesPage, sentinel, sentinelButtons, 1113, run("uninstall", {cn::kSentinel})},
      {"TightVNC install", kUtilitiesPage, sentinel, sentinelButtons, 1047, run("install", {cn::kTightVnc})},
      {"PX Controller install", kUtilitiesPage, sentinel, sentinelButtons, 1052, run("install", {cn::kController})},
      {"IPP remove", kModulesPage, ipp, ippButtons, 1142, run("uninstall", {cn::kIpp})},
      {"Virovo DER install", kModulesPage, ipp, ippButtons, 1146, run("install", {cn::kVirovoDer})},
      {"camera driver install", kCameraDriversPage, {}, {{1146, true}, {1147, false}}, 1146,
       run("install", {cn::kCameraDriver})},
      {"camera driver remove", kCameraDriversPage, {{cn::kCameraDriver, kInstalled}}, {{1146, false}, {1147, true}},
       1147, run("uninstall", {cn::kCameraDriver})},
  };
  return cases;
}

}  // namespace

// Each case gets a fresh world, so states and calls never carry over from the previous case.
TEST(OptionalPages, ButtonsFollowTheirGroupsAndRunTheirRows) {
  for (const ButtonCase& c : buttonCases()) {
    SCOPED_TRACE(c.what);
    OptionalPagesWorld x(c.machine);
    x.sheet.setActivePage(c.page);
    for (const auto& [id, enabled] : c.enabled) {
      ASSERT_NE(x.pageButton(id), nullptr) << id;
      EXPECT_EQ(x.pageButton(id)->isEnabled(), enabled) << id;
    }
    // On these pages the cancel button reads Finish.
    EXPECT_EQ(x.sheet.button(IDCANCEL_BUTTON)->text().toStdString(), "Finish");
    // Activating a page must not run any install or uninstall on its own.
    EXPECT_TRUE(x.calls->empty());
    x.pageButton(c.click)->click();
    // Both order and numbering must match, which pins dependency order: installs go prerequisites
    // first, uninstalls go in reverse.
    EXPECT_EQ(*x.calls, c.calls);
    // The page shows what the run left.
    EXPECT_FALSE(x.pageButton(c.click)->isEnabled());
  }
}

// Without the runtime installed under its name the modules and camera
// drivers pages install and remove nothing.
TEST(OptionalPages, ModulesAndCameraDriversNeedTheRuntime) {
  // Both cases leave the runtime uninstalled under its expected name. The second registers it
  // under a different product name to show that the name, not just any runtime product, is what
  // counts.
  struct Case {
    const char* what;
    bool runtime;
    const char* otherName;
  };
  for (const Case& c : {Case{"no runtime", false, nullptr}, Case{"another product name", false, "Lumivant Runtime"}}) {
    for (const auto& [page, buttons] : std::map<int, std::vector<int>>{{kModulesPage, {1141, 1142, 1146, 1147}},
                                                                       {kCameraDriversPage, {1146, 1147}}}) {
      SCOPED_TRACE(std::string(c.what) + ", page " + std::to_string(page));
      // A version mismatch on every row enables both Install and Remove, so each button below is
      // clickable.
      OptionalPagesWorld x({{cn::kIpp, state_text::kVersionMismatch},
                            {cn::kVirovoDer, state_text::kVersionMismatch},
                            {cn::kCameraDriver, state_text::kVersionMismatch}},
                           c.runtime);
      if (c.otherName) test::installRuntimeProduct(*x.w.machine, c.otherName);
      x.sheet.setActivePage(page);
      // Clears messages from activation, so only the clicks' messages are compared.
      x.w.ui.clear();
      for (int id : buttons) {
        ASSERT_TRUE(x.pageButton(id)->isEnabled()) << id;
        x.pageButton(id)->click();
      }
      EXPECT_TRUE(x.calls->empty());
      // One runtime-missing message per click, and no call reaches the fake machine.
      EXPECT_EQ(x.shown(), std::vector<std::string>(buttons.size(), kRuntimeMissing));
    }
  }
}

TEST(OptionalPages, TheFirstBrokenRowWarnsOncePerActivation) {
  using namespace state_text;
  struct Case {
    const char* what;
    int page;
    States machine;
    std::vector<std::string> shown;
  };
  // The warning texts per kind of broken row; the page shows at most the first broken row's text.
  const char* mismatch =
      "Warning: Incorrect version is currently installed for one or more components.\nPlease click on the 'Install' "
      "button to install the required version.";
  const char* dependencies =
      "Warning: All the dependencies are not installed for one or more components.\nPlease click on the 'Install' "
      "button to install the required dependencies.";
  const char* multiple =
      "Warning: Multiple versions are currently installed for one or more components.\nPlease click on the "
      "'Install' button to repair the installation.";
  const char* incomplete =
      "Warning: Installation for one or more components is incomplete.\nPlease click on the 'Install' button to "
      "repair the installation.";
  const std::vector<Case> cases = {
      {"utilities, TightVNC of another version", kUtilitiesPage, {{cn::kTightVnc, kVersionMismatch}}, {mismatch}},
      {"utilities, healthy", kUtilitiesPage, {{cn::kSentinel, kInstalled}}, {}},
      {"extensions, two broken rows: the first one's", kExtensionsPage,
       {{cn::kPywin32, kReinstallNeeded}, {cn::kNumpy, kMultipleVersions}}, {dependencies}},
      {"extensions, Python twice", kExtensionsPage, {{cn::kPython, kMultipleVersions}}, {multiple}},
      {"extensions, OpenCV 2.4.2 incomplete", kExtensionsPage, {{cn::kOpenCv242, kIncompleteModule}}, {incomplete}},
      {"modules warn of nothing", kModulesPage, {{cn::kIpp, kVersionMismatch}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OptionalPagesWorld x(c.machine);
    // Puts a Korlib build in place so the array library check has files to look at.
    test::KorlibBuilds builds(*x.w.machine);
    builds.use(1);
    // Two activations each show the same single warning: the warning is tied to activation, not to
    // the page's lifetime.
    for (int activation = 0; activation < 2; ++activation) {
      x.w.ui.clear();
      x.sheet.setActivePage(c.page);
      EXPECT_EQ(x.shown(), c.shown);
    }
  }
}

// The runtime's Python DLL follows the system's Python 2.6: silently on
// activation, with messages after Python 2D's Install and Uninstall.
TEST(OptionalPages, ThePythonDllFollowsActivationAndThePythonGroup) {
  // The runtime's Python DLL is moved aside to py26.dll while the system has Python 2.6, and is
  // back as python26.dll when it does not.
  const std::string dll = std::string(test::kRuntimeFolder) + "python26.dll";
  const std::string aside = std::string(test::kRuntimeFolder) + "py26.dll";
  {
    SCOPED_TRACE("activation without Python");
    OptionalPagesWorld x({});
    // Starts with the DLL aside. Activating with no system Python must restore python26.dll and
    // remove py26.dll, with no message.
    test::writeFile(x.w.machine->hostPath(aside), "runtime's");
    x.sheet.setActivePage(kExtensionsPage);
    EXPECT_TRUE(std::filesystem::exists(x.w.machine->hostPath(dll)));
    EXPECT_FALSE(std::filesystem::exists(x.w.machine->hostPath(aside)));
    // The system's Python arrives with the group's Install.
    platform::WindowsInstaller(*x.w.machine)
        .addProduct({product_code::kPython266, "Python 2.6.6", "2.6.6150", win::MSIINSTALLCONTEXT_MACHINE, {}});
    x.pageButton(1029)->click();
    EXPECT_FALSE(std::filesystem::exists(x.w.machine->hostPath(dll)));
    EXPECT_TRUE(std::filesystem::exists(x.w.machine->hostPath(aside)));
    EXPECT_TRUE(x.w.ui.asked().empty());
  }
  {
    SCOPED_TRACE("no runtime: silent on activation, told after Uninstall");
    // Without the runtime, activation says nothing, but Python 2D's Uninstall tells the user the
    // runtime path is missing.
    OptionalPagesWorld x({{cn::kPython, state_text::kInstalled}}, false);
    x.sheet.setActivePage(kExtensionsPage);
    EXPECT_TRUE(x.w.ui.asked().empty());
    x.pageButton(1108)->click();
    EXPECT_EQ(x.shown(), std::vector<std::string>{kNoRuntimePathMessage});
  }
}

TEST(OptionalPages, OpenCv2InstallAsksBeforeRemovingTheOtherVersion) {
  // The exact question shown before OpenCV 2.4.2 replaces 2.3.1; it is compared verbatim.
  const std::string question =
      "Only one of the OpenCV 2.X Extensions can be installed on a computer.\nOpenCV 2.3.1 Extensions are already "
      "installed on this computer.\n\nDo you want to un-install OpenCV 2.3.1 Extensions and install OpenCV 2.4.2 "
      "Extensions?\n\nPlease click on 'Yes' button to proceed and install OpenCV 2.4.2 Extensions.\nPlease click on "
      "'No' to abort and to continue using OpenCV 2.3.1 Extensions.\n";
  struct Case {
    const char* what;
    int answer;
    bool uninstallFails;
    Calls calls;
  };
  const Calls uninstall231 = run("uninstall", {cn::kOpenCv231});
  // After Yes, 2.3.1 is uninstalled as its own one-call batch, then 2.4.2 is installed with its
  // dependencies as a separate batch numbered from 1.
  Calls yes = uninstall231;
  for (const auto& call : run("install", {cn::kOpenCv242, cn::kPython, cn::kPywin32, cn::kPyserial, cn::kNumpy}))
    yes.push_back(call);
  // No runs nothing. Yes runs both batches. Yes with a failing uninstall stops after the
  // uninstall, so no install call follows.
  for (const Case& c : {Case{"No", win::IDNO, false, {}}, Case{"Yes", win::IDYES, false, yes},
                        Case{"Yes, and the uninstall fails", win::IDYES, true, uninstall231}}) {
    SCOPED_TRACE(c.what);
    // Only the failing case passes OpenCV 2.3.1 as a row whose action fails.
    OptionalPagesWorld x({{cn::kOpenCv231, state_text::kInstalled}}, true,
                         c.uninstallFails ? std::set<std::string>{cn::kOpenCv231} : std::set<std::string>{});
    x.sheet.setActivePage(kExtensionsPage);
    // Answers the question in advance; the recorded ui replies with this value when asked.
    x.w.ui.answer(QuestionId::OpenCvExclusive, c.answer);
    x.pageButton(1037)->click();
    EXPECT_EQ(*x.calls, c.calls);
    ASSERT_FALSE(x.w.ui.asked().empty());
    EXPECT_EQ(x.w.ui.asked().front().text, question);
    EXPECT_EQ(x.w.ui.asked().front().id, QuestionId::OpenCvExclusive);
    // The 2.4.2 row's state label reads Installed only after Yes with a successful uninstall.
    EXPECT_EQ(x.label(1093), c.answer == win::IDYES && !c.uninstallFails ? "Installed" : "Not Installed");
  }
}

// The array library on the modules page: the build in use, the guard on
// Next, the change through the selection window, Remove of the IPP module.
TEST(OptionalPages, ModulesPageShowsAndChangesTheKorlibBuild) {
  OptionalPagesWorld x({});
  test::KorlibBuilds builds(*x.w.machine);
  // Build 2 is an IPP build. With no IPP module installed the page calls it Incorrect Version.
  builds.use(2);
  x.sheet.setActivePage(kModulesPage);
  EXPECT_EQ(x.label(1167), "Current Korlib.dll version:");
  EXPECT_EQ(x.label(1149), "Intel with IPP");
  EXPECT_EQ(x.label(1150), "Incorrect Version");
  // Next is refused while the build is wrong: the page stays and shows kWrongVariant once.
  x.sheet.button(ID_WIZNEXT)->click();
  EXPECT_EQ(x.sheet.activeIndex(), kModulesPage);
  EXPECT_EQ(x.shown(), std::vector<std::string>{korlib_text::kWrongVariant});
  auto* page = static_cast<lvDInstallModules*>(x.sheet.activePage());
  // Finish is refused for the same reason.
  EXPECT_FALSE(page->OnWizardFinish());

  const bool opened = test::whileModal<DKorlibVersionSelection>(
      [&] { x.pageButton(1151)->click(); },
      [&](DKorlibVersionSelection& dialog) {
        EXPECT_EQ(dialog.windowTitle().toStdString(), "Select Korlib Version");
        auto radio = [&](int id) { return dialog.findChild<QRadioButton*>(QString::number(id)); };
        // Without the IPP module its builds cannot be chosen, nor is the one in use checked.
        for (int id : kKorlibVariantButtonIds) {
          // Radio ids map to builds as 1168→1, 1169→2, 1171→3, 1172→4, 1173→5. 1169 and 1172 are
          // the IPP builds and are disabled without the module. The build in use, 2, is among
          // them, so nothing is checked.
          EXPECT_EQ(radio(id)->isEnabled(), id != 1169 && id != 1172) << id;
          EXPECT_FALSE(radio(id)->isChecked()) << id;
        }
        // Chooses build 5 (Korlib2) and confirms with Select.
        radio(1173)->click();
        dialog.findChild<QPushButton*>(QString::number(win::IDOK))->click();
      });
  EXPECT_TRUE(opened);
  EXPECT_EQ(x.label(1149), "Korlib2");
  EXPECT_EQ(x.label(1150), "Ok");
  // Each of the five in-use files must now have the same contents as build 5's copy.
  for (const char* name : {"KorLib.dll", "KorLib2.dll", "korlibct.py", "pyKorlib26.pyd", "LumivantKorTools.dll"})
    EXPECT_EQ(builds.read(test::KorlibBuilds::inUse(name)), builds.read(test::KorlibBuilds::buildFile(5, name)))
        << name;
  // With a correct build, Next proceeds to the utilities page.
  x.sheet.button(ID_WIZNEXT)->click();
  EXPECT_EQ(x.sheet.activeIndex(), kUtilitiesPage);

  // With the IPP module an IPP build is correct, until the module goes.
  (*x.states)[cn::kIpp] = state_text::kInstalled;
  builds.use(2);
  x.sheet.setActivePage(kModulesPage);
  EXPECT_EQ(x.label(1150), "Ok");
  // Removing IPP makes build 2 wrong again on the page's next refresh.
  x.pageButton(1142)->click();
  EXPECT_EQ(x.label(1149), "Intel with IPP");
  EXPECT_EQ(x.label(1150), "Incorrect Version");

  // A change that stops half-way leaves no build that lets the user on.
  builds.files.deleteFile(test::KorlibBuilds::buildFile(3, "LumivantKorTools.dll"));
  x.w.ui.clear();
  test::whileModal<DKorlibVersionSelection>([&] { x.pageButton(1151)->click(); },
                                            [&](DKorlibVersionSelection& dialog) {
                                              dialog.findChild<QRadioButton*>("1171")->click();
                                              dialog.findChild<QPushButton*>(QString::number(win::IDOK))->click();
                                            });
  // The label names the chosen build, but the state is Error.
  EXPECT_EQ(x.label(1149), "Visual C compiler DLL");
  EXPECT_EQ(x.label(1150), "Error");
  x.sheet.button(ID_WIZNEXT)->click();
  EXPECT_EQ(x.sheet.activeIndex(), kModulesPage);
  // Next shows kCannotUse first, then kWrongVariant, and stays on the modules page.
  EXPECT_EQ(x.shown(), (std::vector<std::string>{korlib_text::kCannotUse, korlib_text::kWrongVariant}));
}

TEST(OptionalPages, KorlibSelectionWindowOffersAndChecksItsButtons) {
  struct Case {
    int selected;
    bool ipp;
    int checked;  // 0: none
  };
  test::TestWorld w;
  // Selected build and IPP decide the checked radio. An IPP build without IPP (2) checks nothing,
  // and 0 selects none.
  for (const Case& c : {Case{1, false, 1168}, Case{2, false, 0}, Case{2, true, 1169}, Case{4, true, 1172},
                        Case{5, false, 1173}, Case{0, true, 0}}) {
    SCOPED_TRACE(std::to_string(c.selected) + (c.ipp ? " with IPP" : " without IPP"));
    DKorlibVersionSelection dialog(w.context, c.selected, c.ipp);
    for (int id : kKorlibVariantButtonIds) {
      auto* radio = dialog.findChild<QRadioButton*>(QString::number(id));
      // Only the IPP builds, 1169 and 1172, depend on the IPP flag; all others are always enabled.
      EXPECT_EQ(radio->isEnabled(), c.ipp || (id != 1169 && id != 1172)) << id;
      EXPECT_EQ(radio->isChecked(), id == c.checked) << id;
    }
  }
  // A click clears the others; Select without a choice stays open.
  DKorlibVersionSelection dialog(w.context, 3, true);
  auto radio = [&](int id) { return dialog.findChild<QRadioButton*>(QString::number(id)); };
  radio(1168)->click();
  EXPECT_FALSE(radio(1171)->isChecked());
  radio(1168)->click();  // a checked button clicked again stays the only one
  EXPECT_TRUE(radio(1168)->isChecked());
  // Unchecking by hand leaves no choice. Select then asks kPleaseSelectVersion, keeps the result
  // Rejected and keeps selectedVariant at 3.
  radio(1168)->setChecked(false);
  dialog.findChild<QPushButton*>(QString::number(win::IDOK))->click();
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  EXPECT_EQ(dialog.selectedVariant, 3);
  ASSERT_EQ(w.ui.asked().size(), 1u);
  EXPECT_EQ(w.ui.asked().front().text, kPleaseSelectVersion);
  // 1172 is build 4, so Select now accepts with 4.
  radio(1172)->click();
  dialog.findChild<QPushButton*>(QString::number(win::IDOK))->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.selectedVariant, 4);
}

// The vendor's runtime, installed through the core page's button, brings
// its five builds with the first in use; Change to Korlib2 puts that
// build's five files in place.
TEST(OptionalPages, TheVendorsRuntimeChangesToKorlib2ThroughTheModulesPage) {
  test::ComponentWorld x;
  // Serves the runtime's installer from the test server so the core page's button can download and
  // install it.
  test::serveVendorFile(x, cn::kRuntime);
  lvDPrismetSDKInstallerSheet sheet(x.w.context);
  sheet.show();
  // Page 5 is the core components page; 1116 is its runtime install button.
  sheet.setActivePage(5);
  sheet.activePage()->findChild<QPushButton*>("1116")->click();
  std::string runtime;
  // The runtime folder the probes find is where the Korlib files are compared below.
  ASSERT_TRUE(InstallationProbes(x.machine()).runtimeInstallFolder(runtime));

  sheet.setActivePage(kModulesPage);
  auto label = [&](int id) { return sheet.activePage()->findChild<QLabel*>(QString::number(id))->text().toStdString(); };
  // The freshly installed runtime has its first build in use, and it counts as correct.
  EXPECT_EQ(label(1149), "Intel Compiler DLL");
  EXPECT_EQ(label(1150), "Ok");
  const bool opened = test::whileModal<DKorlibVersionSelection>(
      [&] { sheet.activePage()->findChild<QPushButton*>("1151")->click(); },
      [&](DKorlibVersionSelection& dialog) {
        EXPECT_TRUE(dialog.findChild<QRadioButton*>("1168")->isChecked());
        // Saved only when LV_TEST_PICTURES names a folder.
        test::picture(dialog, "korlib-selection");
        dialog.findChild<QRadioButton*>("1173")->click();
        dialog.findChild<QPushButton*>(QString::number(win::IDOK))->click();
      });
  EXPECT_TRUE(opened);
  EXPECT_EQ(label(1149), "Korlib2");
  EXPECT_EQ(label(1150), "Ok");
  test::picture(sheet, "modules-korlib2");
  for (const char* name : {"KorLib.dll", "KorLib2.dll", "korlibct.py", "pyKorlib26.pyd", "LumivantKorTools.dll"}) {
    // Each in-use file must match the one in the runtime's Korlib2 build folder under 3.0.17.115.
    EXPECT_EQ(test::readFile(x.host(runtime + name)), test::readFile(x.host(runtime + "3.0.17.115\\Korlib2\\" + name)))
        << name;
  }
  // The whole change ran without any message box.
  EXPECT_TRUE(x.w.ui.asked().empty());
  sheet.button(ID_WIZNEXT)->click();
  EXPECT_EQ(sheet.activeIndex(), kUtilitiesPage);
}
