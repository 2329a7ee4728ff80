// The prerequisite and core component pages at work in the wizard: what
// each shows and allows for each state of the machine, what their buttons
// and Next run.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/prismet_sdk_installer_sheet.h"
#include "components/component_states.h"
#include "components/installation_probes.h"
#include "fake_machine.h"
#include "frame/property_page_base.h"
#include "platform/windows_installer.h"
#include "support/component_fixtures.h"
#include "support/repository_fixtures.h"

using namespace lv;
namespace cn = component_name;

namespace {

// Page indices passed to setActivePage and compared with activeIndex(); the index one past
// kCoreStatusPage (7) is the page after the four under test, used to check that Next passes over
// the core status page.
constexpr int kPrerequisitesPage = 3;
constexpr int kPrerequisitesStatusPage = 4;
constexpr int kCorePage = 5;
constexpr int kCoreStatusPage = 6;
// The status line is the QLabel on the active page whose object name is this number as a decimal
// string; statusLine() looks it up that way.
constexpr int kStatusLine = 1007;

// The expected status-line texts are compared whole with the label's text, so any change of
// wording on the pages must be repeated here.
constexpr const char* kPrerequisitesHealthy = "Please click on the 'Next' button to proceed";
constexpr const char* kPrerequisitesUnhealthy =
    "Pre-requisites are not installed successfully. Please click on the 'Back' button to try again";
constexpr const char* kCoreHealthy =
    "Core components are installed successfully. Please click on the 'Next' button to proceed, or on the 'Finish' "
    "button to complete the installation.";
constexpr const char* kCoreUnhealthy =
    "Core components are not installed successfully. Please click on the 'Back' button to try again";

using test::FakeMachine;
using test::States;
using test::with;

// The wizard on the four pages, every one of them seeing one fake machine.
struct CorePagesWorld {
  // The TestWorld gives the context the sheet is built on and the recording ui whose asked() list
  // the tests expect to stay empty.
  test::TestWorld w;
  // Every FakeMachine holds this same pointer, so an install or uninstall done through one page
  // changes what all four pages read; the constructor overwrites it with the case's states.
  std::shared_ptr<States> states = std::make_shared<States>();
  // A single call log that every FakeMachine appends to, so a test sees the actions of all four
  // pages in the order they ran.
  std::shared_ptr<std::vector<FakeMachine::Call>> calls = std::make_shared<std::vector<FakeMachine::Call>>();
  lvDPrismetSDKInstallerSheet sheet{w.context};

  // Each of the four pages gets its own FakeMachine, but all of them share states and calls, so
  // together they act as one machine.
  explicit CorePagesWorld(const States& initial) {
    *states = initial;
    for (int page : {kPrerequisitesPage, kPrerequisitesStatusPage, kCorePage, kCoreStatusPage})
      sheet.page(page)->setComponentActions(std::make_unique<FakeMachine>(states, calls));
    sheet.show();
  }

  QPushButton* button(int id) const { return sheet.button(id); }
  // Finds a row button of the page that is active now, by object name; it returns null when that
  // page has no such button, so it is only meaningful after setActivePage.
  QPushButton* pageButton(int id) const {
    return sheet.activePage()->findChild<QPushButton*>(QString::number(id));
  }
  std::string statusLine() const {
    const auto* line = sheet.activePage()->findChild<QLabel*>(QString::number(kStatusLine));
    return line ? line->text().toStdString() : "<none>";
  }
};

// The baseline machine has the four prerequisites installed and neither core product; the
// prerequisite cases and "core, nothing installed" start from it.
const States kAllPrerequisites = {{cn::kVc2005, state_text::kInstalled},
                                  {cn::kVc2008, state_text::kInstalled},
                                  {cn::kDotNet, state_text::kInstalled},
                                  {cn::kWindowsInstaller, state_text::kInstalled}};

// One expectation for one page on one machine state: the enabled state of each listed row button,
// of Next, the cancel caption and the status text.
struct PageCase {
  const char* what;
  int page;
  States machine;
  // Only the ids listed are checked; a button whose id is missing from the map is not looked at.
  std::map<int, bool> enabled;  // row buttons of the page
  bool next;                    // Back is always on
  const char* cancelCaption;
  const char* statusLine;  // nullptr: the page has none
};

// The table is built once as a function-local static; the States locals are copied into the cases
// on the first call and are not used after that.
const std::vector<PageCase>& pageCases() {
  using namespace state_text;
  const States prerequisitesOnly = kAllPrerequisites;
  const States runtimeOnly = with(kAllPrerequisites, {{cn::kRuntime, kInstalled}});
  const States bothCore = with(runtimeOnly, {{cn::kVisionSoftware, kInstalled}});
  // The vision software stays installed, but the runtime is marked as needing a reinstall. On the
  // core page this turns on both runtime buttons (1116 and 1115) and keeps Next off.
  const States brokenRuntime = with(bothCore, {{cn::kRuntime, kReinstallNeeded}});
  const States noVc2005 = with(kAllPrerequisites, {{cn::kVc2005, ""}});
  // With VC++ 2008 at another version, the prerequisites page still allows Next and keeps both of
  // its buttons on, while the status page turns Next off and shows the unhealthy text.
  const States vc2008Mismatch = with(kAllPrerequisites, {{cn::kVc2008, kVersionMismatch}});
  // Worked reading of "core, runtime alone": 1116 off and 1115 on for the installed runtime, 1052
  // on and 1051 off for the missing vision software, Next off, caption Cancel, no status line.
  // Only the cases where both core products are healthy expect Finish.
  static const std::vector<PageCase> cases = {
      {"prerequisites, all present", kPrerequisitesPage, prerequisitesOnly, {{1112, true}, {1114, true}}, true,
       "Cancel", nullptr},
      {"prerequisites, VC++ 2005 missing", kPrerequisitesPage, noVc2005, {{1112, false}, {1114, true}}, true,
       "Cancel", nullptr},
      {"prerequisites, VC++ 2008 of another version", kPrerequisitesPage, vc2008Mismatch,
       {{1112, true}, {1114, true}}, true, "Cancel", nullptr},
      {"prerequisite status, all present", kPrerequisitesStatusPage, prerequisitesOnly, {{1112, true}, {1114, true}},
       true, "Cancel", kPrerequisitesHealthy},
      {"prerequisite status, VC++ 2005 missing", kPrerequisitesStatusPage, noVc2005, {{1112, false}, {1114, true}},
       false, "Cancel", kPrerequisitesUnhealthy},
      {"prerequisite status, VC++ 2008 of another version", kPrerequisitesStatusPage, vc2008Mismatch,
       {{1112, true}, {1114, true}}, false, "Cancel", kPrerequisitesUnhealthy},
      {"core, nothing installed", kCorePage, prerequisitesOnly,
       {{1116, true}, {1115, false}, {1052, true}, {1051, false}}, false, "Cancel", nullptr},
      {"core, runtime alone", kCorePage, runtimeOnly, {{1116, false}, {1115, true}, {1052, true}, {1051, false}},
       false, "Cancel", nullptr},
      {"core, runtime broken", kCorePage, brokenRuntime, {{1116, true}, {1115, true}, {1052, false}, {1051, true}},
       false, "Cancel", nullptr},
      {"core, both healthy", kCorePage, bothCore, {{1116, false}, {1115, true}, {1052, false}, {1051, true}}, true,
       "Finish", nullptr},
      {"core status, runtime alone", kCoreStatusPage, runtimeOnly, {{1115, true}, {1051, false}}, false, "Cancel",
       kCoreUnhealthy},
      {"core status, runtime broken", kCoreStatusPage, brokenRuntime, {{1115, true}, {1051, true}}, false, "Cancel",
       kCoreUnhealthy},
      {"core status, both healthy", kCoreStatusPage, bothCore, {{1115, true}, {1051, true}}, true, "Finish",
       kCoreHealthy},
  };
  return cases;
}

// ASSERT_NE inside a void helper returns only from the helper, so a missing row button skips the
// rest of this check while the calling test goes on.
void expectPage(const CorePagesWorld& x, const PageCase& c) {
  for (const auto& [id, enabled] : c.enabled) {
    QPushButton* b = x.pageButton(id);
    ASSERT_NE(b, nullptr) << id;
    EXPECT_EQ(b->isEnabled(), enabled) << id;
  }
  // Every case expects Back to be enabled, so this is not part of the table.
  EXPECT_TRUE(x.button(ID_WIZBACK)->isEnabled());
  EXPECT_EQ(x.button(ID_WIZNEXT)->isEnabled(), c.next);
  EXPECT_EQ(x.button(IDCANCEL_BUTTON)->text().toStdString(), c.cancelCaption);
  EXPECT_EQ(x.statusLine(), c.statusLine ? c.statusLine : "<none>");
}

// Looks a table row up by its description so that test bodies can reuse the table; an unknown name
// throws with that name, which fails the test.
const PageCase& pageCase(const char* what) {
  for (const PageCase& c : pageCases()) {
    if (std::string(c.what) == what) return c;
  }
  throw std::runtime_error(what);
}

}  // namespace

// The caption is first set to the opposite of the expected one, so a page that leaves the caption
// alone fails the check.
TEST(CorePages, ButtonsCaptionAndStatusLineFollowTheMachine) {
  for (const PageCase& c : pageCases()) {
    SCOPED_TRACE(c.what);
    CorePagesWorld x(c.machine);
    // Whatever caption an earlier page left behind.
    x.sheet.setCancelCaption(std::string(c.cancelCaption) == "Finish" ? "Cancel" : "Finish");
    x.sheet.setActivePage(c.page);
    expectPage(x, c);
    // A second activation reads the machine again and ends the same.
    x.sheet.setActivePage(c.page);
    expectPage(x, c);
    // Only activating a page must start no install or uninstall and ask no question.
    EXPECT_TRUE(x.calls->empty());
    EXPECT_TRUE(x.w.ui.asked().empty());
  }
}

// Starting from runtime alone, 1052 installs the vision software and the page turns into "both
// healthy". Then 1115 uninstalls the runtime; a single-row button logs position 1 of 1.
TEST(CorePages, CoreRowButtonsInstallAndUninstallTheirOwnRowAndUpdateTheWizard) {
  CorePagesWorld x(pageCase("core, runtime alone").machine);
  x.sheet.setActivePage(kCorePage);
  x.pageButton(1052)->click();
  expectPage(x, pageCase("core, both healthy"));
  x.pageButton(1115)->click();
  EXPECT_EQ(*x.calls, (std::vector<FakeMachine::Call>{{"install", cn::kVisionSoftware, 1, 1},
                                                      {"uninstall", cn::kRuntime, 1, 1}}));
  // Only the vision software left: Install offered for the runtime again.
  const PageCase afterUninstall{"", kCorePage, {},
                                {{1116, true}, {1115, false}, {1052, false}, {1051, true}}, false, "Cancel", nullptr};
  expectPage(x, afterUninstall);
  // 1116 installs the runtime again and 1051 uninstalls the vision software, which brings the page
  // back to the "runtime alone" case.
  x.pageButton(1116)->click();
  x.pageButton(1051)->click();
  EXPECT_EQ(x.calls->back(), (FakeMachine::Call{"uninstall", cn::kVisionSoftware, 1, 1}));
  expectPage(x, pageCase("core, runtime alone"));
}

// On a status page an uninstall recomputes the verdict at once: the buttons, Next and the status
// line follow the new machine state.
TEST(CorePages, UninstallOnAStatusPageTurnsItsVerdict) {
  {
    CorePagesWorld x(kAllPrerequisites);
    x.sheet.setActivePage(kPrerequisitesStatusPage);
    x.pageButton(1112)->click();
    EXPECT_EQ(*x.calls, (std::vector<FakeMachine::Call>{{"uninstall", cn::kVc2005, 1, 1}}));
    expectPage(x, pageCase("prerequisite status, VC++ 2005 missing"));
    x.pageButton(1114)->click();
    EXPECT_EQ(x.calls->back(), (FakeMachine::Call{"uninstall", cn::kVc2008, 1, 1}));
    // Once VC++ 2008 is also uninstalled, its row button on the status page turns off.
    EXPECT_FALSE(x.pageButton(1114)->isEnabled());
  }
  {
    CorePagesWorld x(pageCase("core status, both healthy").machine);
    x.sheet.setActivePage(kCoreStatusPage);
    x.pageButton(1051)->click();
    EXPECT_EQ(*x.calls, (std::vector<FakeMachine::Call>{{"uninstall", cn::kVisionSoftware, 1, 1}}));
    EXPECT_EQ(x.statusLine(), kCoreUnhealthy);
    EXPECT_FALSE(x.button(ID_WIZNEXT)->isEnabled());
    EXPECT_FALSE(x.pageButton(1051)->isEnabled());
  }
}

// Each uninstall button acts only on its own row; the log shows that the order of clicks is kept.
TEST(CorePages, PrerequisiteUninstallButtonsActOnTheirRows) {
  CorePagesWorld x(kAllPrerequisites);
  x.sheet.setActivePage(kPrerequisitesPage);
  x.pageButton(1114)->click();
  x.pageButton(1112)->click();
  EXPECT_EQ(*x.calls, (std::vector<FakeMachine::Call>{{"uninstall", cn::kVc2008, 1, 1},
                                                      {"uninstall", cn::kVc2005, 1, 1}}));
  EXPECT_FALSE(x.pageButton(1112)->isEnabled());
  EXPECT_FALSE(x.pageButton(1114)->isEnabled());
}

// Next installs the whole range and goes on to the status page whatever
// came of it, passing over nothing that has something to show.
TEST(CorePages, PrerequisiteNextInstallsEveryRowThenShowsTheStatus) {
  // VC++ 2005 and .NET are changed away from installed, yet the FakeMachine is asked to install
  // all four rows in row order, numbered 1 to 4 of 4.
  CorePagesWorld x(with(kAllPrerequisites, {{cn::kVc2005, ""}, {cn::kDotNet, ""}}));
  x.sheet.setActivePage(kPrerequisitesPage);
  x.button(ID_WIZNEXT)->click();
  EXPECT_EQ(*x.calls, (std::vector<FakeMachine::Call>{{"install", cn::kVc2005, 1, 4},
                                                      {"install", cn::kVc2008, 2, 4},
                                                      {"install", cn::kDotNet, 3, 4},
                                                      {"install", cn::kWindowsInstaller, 4, 4}}));
  // Next lands on the status page and does not pass over it, even though every prerequisite ends
  // up present.
  EXPECT_EQ(x.sheet.activeIndex(), kPrerequisitesStatusPage);
  expectPage(x, pageCase("prerequisite status, all present"));
}

TEST(CorePages, CoreNextPassesOverTheHealthyStatusPage) {
  CorePagesWorld x(pageCase("core, both healthy").machine);
  x.sheet.setActivePage(kCorePage);
  x.button(ID_WIZNEXT)->click();
  // With both core products healthy, Next goes to index 7, one past the core status page, and runs
  // no action.
  EXPECT_EQ(x.sheet.activeIndex(), 7);
  EXPECT_TRUE(x.calls->empty());
}

// On a real machine with only the .NET Framework missing: the present ones
// are only marked, one download-and-install dialog runs, numbered 3 of 4,
// and the status page then lets the user go on.
TEST(CorePages, PrerequisiteNextWithOnlyDotNetMissingRunsOneDialog) {
  test::ComponentWorld x;
  for (const char* code : {product_code::kVc2005, product_code::kVc2008}) {
    // Registering both VC++ redistributables in the machine context makes their probes find them;
    // only .NET gets a vendor file served to download.
    platform::WindowsInstaller(x.machine()).addProduct({code, "Microsoft Visual C++ Redistributable", "8.0.61001",
                                                        win::MSIINSTALLCONTEXT_MACHINE, {}});
  }
  test::serveVendorFile(x, cn::kDotNet);

  lvDPrismetSDKInstallerSheet sheet(x.w.context);
  sheet.show();
  sheet.setActivePage(kPrerequisitesPage);
  sheet.button(ID_WIZNEXT)->click();
  // Each entry is one run of a progress dialog. Exactly one run means only .NET was downloaded and
  // installed, and its banner keeps its place as 3 of 4.
  const auto runs = x.w.ui.progressRuns();
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].first.bannerTitle, "Installing component 3 of 4");
  EXPECT_EQ(runs[0].first.bannerName, cn::kDotNet);
  EXPECT_EQ(sheet.activeIndex(), kPrerequisitesStatusPage);
  const lvDPropertyPageBase* status = sheet.activePage();
  EXPECT_EQ(status->findChild<QLabel*>(QString::number(kStatusLine))->text().toStdString(), kPrerequisitesHealthy);
  EXPECT_TRUE(sheet.button(ID_WIZNEXT)->isEnabled());
  EXPECT_TRUE(x.w.ui.asked().empty());
}

// The user's way through the core page on a machine without the products:
// Install on each row, then Next, which passes over the status page.
TEST(CorePages, BothProductsInstallThroughTheirButtonsFromTheVendorsFiles) {
  // A real ComponentWorld with vendor files served for both core products and neither one
  // installed.
  test::ComponentWorld x;
  for (const char* name : {cn::kRuntime, cn::kVisionSoftware}) test::serveVendorFile(x, name);
  lvDPrismetSDKInstallerSheet sheet(x.w.context);
  sheet.show();
  sheet.setActivePage(kCorePage);
  auto pageButton = [&](int id) { return sheet.activePage()->findChild<QPushButton*>(QString::number(id)); };
  // With neither product installed, Next starts off.
  EXPECT_FALSE(sheet.button(ID_WIZNEXT)->isEnabled());
  pageButton(1116)->click();
  // After the runtime is installed its Install button turns off, but Next stays off while the
  // vision software is missing.
  EXPECT_FALSE(pageButton(1116)->isEnabled());
  EXPECT_FALSE(sheet.button(ID_WIZNEXT)->isEnabled());
  pageButton(1052)->click();
  EXPECT_TRUE(sheet.button(ID_WIZNEXT)->isEnabled());
  // Once both products are installed, Next turns on and the cancel caption changes to Finish.
  EXPECT_EQ(sheet.button(IDCANCEL_BUTTON)->text().toStdString(), "Finish");
  const auto runs = x.w.ui.progressRuns();
  ASSERT_EQ(runs.size(), 2u);
  // Each row button installs a single component, so its banner reads 1 of 1.
  EXPECT_EQ(runs[0].first.bannerTitle, "Installing component 1 of 1");
  EXPECT_EQ(runs[1].first.bannerName, cn::kVisionSoftware);
  EXPECT_TRUE(x.w.ui.asked().empty());
  sheet.button(ID_WIZNEXT)->click();
  // Next passes over the healthy core status page, to the page after it.
  EXPECT_EQ(sheet.activeIndex(), kCoreStatusPage + 1);
}
