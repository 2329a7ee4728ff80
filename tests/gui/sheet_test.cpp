/*
 * Drives the installer wizard sheet offscreen. kPages gives the expected state of each of the 15
 * pages, checked by jumping to each page directly. The other tests follow Next, Back and the side
 * buttons to see which pages are passed over, measure the layout that showing the sheet applies,
 * and check the help record, the help request and Cancel. The SheetWorker tests give the sheet a
 * check function run on its worker thread, then watch pageActivated to see whether a newer
 * installer re-activates the page, and time how long stopWorker waits for a check that never
 * returns.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QSignalSpy>
#include <atomic>
#include <thread>

#include "frame/component_install_header.h"
#include "frame/property_page_base.h"
#include "app/prismet_sdk_installer_sheet.h"
#include "support/help_fixtures.h"
#include "support/korlib_fixtures.h"
#include "support/test_support.h"
#include "all_installed.h"

using namespace lv;
using test::installEverything;

namespace {

// One row per page index; back and next are the expected enabled states of those buttons, and
// cancel is the expected Cancel caption.
struct PageRow {
  const char* title;
  const char* banner;
  const char* pageName;
  bool back, next;
  const char* cancel;
};

// Wizard order, with what each page sets on activation.
const PageRow kPages[15] = {
    {"Lumivant Vision Software 9.3.0.526 Installer - Welcome to Lumivant Vision Software 9.3.0.526 System Management",
     "Welcome to Lumivant Vision Software 9.3.0.526 System Management", "Welcome", false, true, "Cancel"},
    {"Lumivant Vision Software 9.3.0.526 Installer - Readme Notes", "Readme Notes", "Readme", true, true, "Cancel"},
    {"Lumivant Vision Software 9.3.0.526 Installer - Lumivant Vision Resources", "Lumivant Vision Resources",
     "Resources", true, true, "Cancel"},
    {"Lumivant Vision Software 9.3.0.526 Installer - Prerequisite Installation", "Prerequisite Installation",
     "Prerequisites", true, true, "Cancel"},
    {"Lumivant Vision Software 9.3.0.526 Installer - Prerequisite Installation Status",
     "Prerequisite Installation Status", "Prerequisites", true, true, "Cancel"},
    {"Lumivant Vision Software 9.3.0.526 Installer - Core Component Installation", "Core Component Installation",
     "CoreComponents", true, true, "Finish"},
    {"Lumivant Vision Software 9.3.0.526 Installer - Core Component Installation Status",
     "Core Component Installation Status", "CoreComponents", true, true, "Finish"},
    {"Lumivant Vision Software 9.3.0.526 Installer - Recommended Lumivant Extensions",
     "Recommended Lumivant Extensions", "Extensions", true, true, "Finish"},
    {"Lumivant Vision Software 9.3.0.526 Installer - Lumivant Vision Demo Profiles", "Lumivant Vision Demo Profiles",
     "DemoProfiles", true, true, "Finish"},
    {"Lumivant Vision Software 9.3.0.526 Installer - Lumivant Vision Templates", "Templates", "Templates", true, true,
     "Finish"},
    {"Lumivant Vision Software 9.3.0.526 Installer - Lumivant Vision Tutorials", "Lumivant Vision Tutorials",
     "Tutorials", true, true, "Finish"},
    {"Lumivant Vision Software 9.3.0.526 Installer - Installation Complete", "Installation Complete", "Complete", true,
     true, "Finish"},
    {"Lumivant Vision Software 9.3.0.526 Installer - Optional Lumivant Modules", "Optional Lumivant Modules",
     "Modules", true, true, "Finish"},
    {"Lumivant Vision Software 9.3.0.526 Installer - Optional Utility Software", "Optional Utility Software",
     "Utilities", true, true, "Finish"},
    {"Lumivant Vision Software 9.3.0.526 Installer - Optional Lumivant Camera Drivers",
     "Optional Lumivant Camera Drivers", "CameraDrivers", true, false, "Finish"},
};

// The side buttons are reached through the sheet's button(id), just like the standard ones.
QPushButton* buttonOf(const lvDPrismetSDKInstallerSheet& sheet, int id) { return sheet.button(id); }


// The modules page lets the user on only with a correct array library in
// the runtime's folder.
void useKorlib(const test::TestWorld& w) { test::KorlibBuilds(*w.machine).use(1); }

}  // namespace

TEST(Sheet, EveryPageSetsItsTitleBannerAndButtons) {
  test::TestWorld w;
  useKorlib(w);
  lvDPrismetSDKInstallerSheet sheet(w.context);
  installEverything(sheet);
  sheet.show();
  ASSERT_EQ(sheet.pageCount(), 15);
  // Each page is activated directly rather than through Next, so pages that Next would pass over
  // are checked too. Indices 3 and 4 share a page name, as do 5 and 6, the Cancel caption becomes
  // "Finish" from index 5 on, and only the last page disables Next.
  for (int i = 0; i < 15; ++i) {
    SCOPED_TRACE(kPages[i].pageName);
    sheet.setActivePage(i);
    lvDPropertyPageBase* p = sheet.activePage();
    EXPECT_EQ(sheet.windowTitle().toStdString(), kPages[i].title);
    EXPECT_EQ(p->pageName, kPages[i].pageName);
    EXPECT_EQ(p->bannerHeader()->title().toStdString(), kPages[i].banner);
    EXPECT_EQ(buttonOf(sheet, ID_WIZBACK)->isEnabled(), kPages[i].back);
    EXPECT_EQ(buttonOf(sheet, ID_WIZNEXT)->isEnabled(), kPages[i].next);
    EXPECT_EQ(buttonOf(sheet, IDCANCEL_BUTTON)->text().toStdString(), kPages[i].cancel);
  }
}

TEST(Sheet, NextAndBackPassOverPagesWithNothingToDo) {
  test::TestWorld w;
  useKorlib(w);
  lvDPrismetSDKInstallerSheet sheet(w.context);
  installEverything(sheet);
  sheet.show();
  // Everything installed: the prerequisite page and the core status page are passed over.
  const std::vector<int> forward = {0, 1, 2, 4, 5, 7, 8, 9, 10, 11, 12, 13, 14};
  // Records the start page and then every page reached until Next is disabled, which kPages puts
  // only on the last page, index 14.
  std::vector<int> visited{sheet.activeIndex()};
  while (buttonOf(sheet, ID_WIZNEXT)->isEnabled()) {
    buttonOf(sheet, ID_WIZNEXT)->click();
    visited.push_back(sheet.activeIndex());
  }
  EXPECT_EQ(visited, forward);
  std::vector<int> back{sheet.activeIndex()};
  while (buttonOf(sheet, ID_WIZBACK)->isEnabled()) {
    buttonOf(sheet, ID_WIZBACK)->click();
    back.push_back(sheet.activeIndex());
  }
  // Back retraces the same skips, giving the reversed forward list and ending at 0, where Back is
  // disabled.
  EXPECT_EQ(back, std::vector<int>(forward.rbegin(), forward.rend()));
}

TEST(Sheet, MissingPrerequisitesHoldTheWizardOnTheirPages) {
  test::TestWorld w;  // a fresh machine: no VC++ runtimes, no .NET
  lvDPrismetSDKInstallerSheet sheet(w.context);
  sheet.show();
  sheet.setActivePage(2);
  // With nothing installed, the prerequisite page at index 3 is not passed over.
  buttonOf(sheet, ID_WIZNEXT)->click();
  EXPECT_EQ(sheet.activeIndex(), 3);
  // The status page at index 4 keeps Next disabled while the prerequisites are missing, but Back
  // stays enabled.
  sheet.setActivePage(4);
  EXPECT_TRUE(buttonOf(sheet, ID_WIZBACK)->isEnabled());
  EXPECT_FALSE(buttonOf(sheet, ID_WIZNEXT)->isEnabled());
}

TEST(Sheet, ExtensionsOnlyModeAndSideButtons) {
  test::TestWorld w;
  lvDPrismetSDKInstallerSheet sheet(w.context);
  installEverything(sheet);
  sheet.show();
  // In extensions-only mode Next from index 4 skips the core pages 5 and 6, then skips 8 to 10 to
  // land on 11, and Back from 11 returns to 7.
  sheet.setExtensionsOnlyMode(true);
  sheet.setActivePage(4);
  buttonOf(sheet, ID_WIZNEXT)->click();
  EXPECT_EQ(sheet.activeIndex(), 7);
  buttonOf(sheet, ID_WIZNEXT)->click();
  EXPECT_EQ(sheet.activeIndex(), 11);
  buttonOf(sheet, ID_WIZBACK)->click();
  EXPECT_EQ(sheet.activeIndex(), 7);

  // Side buttons ignore the mode.
  buttonOf(sheet, ID_DEMO_PROFILES_BUTTON)->click();
  EXPECT_EQ(sheet.activeIndex(), 8);
  buttonOf(sheet, ID_HOME_BUTTON)->click();
  EXPECT_EQ(sheet.activeIndex(), 0);
  sheet.setActivePage(13);
  buttonOf(sheet, ID_EXTENSIONS_BUTTON)->click();
  EXPECT_EQ(sheet.activeIndex(), 7);
}

TEST(Sheet, DialogInitialisationLaysOutSideButtons) {
  test::TestWorld w;
  lvDPrismetSDKInstallerSheet sheet(w.context);
  // Measured before show, because showing changes the layout: the height grows by 20 and Back
  // moves down by 15.
  const int heightBefore = sheet.height();
  const int backTopBefore = buttonOf(sheet, ID_WIZBACK)->y();
  sheet.show();
  EXPECT_EQ(sheet.height(), heightBefore + 20);
  const int top = buttonOf(sheet, ID_WIZBACK)->y();
  EXPECT_EQ(top, backTopBefore + 15);
  struct Side {
    int id, left, right;
    const char* text;
  } sides[] = {{ID_HOME_BUTTON, 20, 100, "Home"},
               {ID_EXTENSIONS_BUTTON, 190, 270, "Extensions"},
               {ID_DEMO_PROFILES_BUTTON, 275, 355, "Demo Profiles"}};
  for (const auto& s : sides) {
    QPushButton* b = buttonOf(sheet, s.id);
    ASSERT_NE(b, nullptr) << s.text;
    EXPECT_EQ(b->text().toStdString(), s.text);
    // Each side button sits at a fixed x, on the same top as Back, and is 23 high; Extensions, for
    // example, spans 190 to 270, a width of 80.
    EXPECT_EQ(b->geometry(), QRect(s.left, top, s.right - s.left, 23)) << s.text;
    EXPECT_TRUE(b->isVisible());
  }
  // Every standard button lies within the taller window.
  for (int id : {ID_WIZBACK, ID_WIZNEXT, IDCANCEL_BUTTON, IDHELP_BUTTON}) {
    EXPECT_LE(buttonOf(sheet, id)->geometry().bottom(), sheet.height()) << id;
  }
}

TEST(Sheet, CancelClosesTheWizard) {
  test::TestWorld w;
  lvDPrismetSDKInstallerSheet sheet(w.context);
  sheet.show();
  buttonOf(sheet, IDCANCEL_BUTTON)->click();
  EXPECT_EQ(sheet.result(), QDialog::Rejected);
  EXPECT_FALSE(sheet.isVisible());
}

TEST(Sheet, HelpRecordPointsAtTheServerAndTheCacheRoot) {
  test::TestWorld w;
  // Set before the sheet is built, since the help record's download URL is derived from this
  // server when the sheet is constructed.
  w.context.servers.main = "http://127.0.0.1:8123";
  lvDPrismetSDKInstallerSheet sheet(w.context);
  ASSERT_EQ(sheet.helpTable.count(), 1);
  const ComponentRecord& r = sheet.helpTable.record(0);
  EXPECT_EQ(r.componentName, "526help.zip");
  EXPECT_EQ(r.downloadUrl,
            "http://127.0.0.1:8123/lumivant/files/InstallerRepositories/Lumivant9.3/526/LumivantVisionSoftware/526help.zip");
  // The cache folder is joined to the app folder with a backslash, as the string compare shows, on
  // whatever platform runs the test.
  EXPECT_EQ(r.downloadFolder, w.appDir.string() + "\\_LumivantInstallData");
  EXPECT_TRUE(r.forceReload);
  EXPECT_EQ(r.category, "Help Files");
  EXPECT_EQ(*r.nameText, "526help.zip");
}

TEST(Sheet, HelpRequestNamesTheActivePage) {
  test::TestWorld w;
  // Help files in place: the request needs no server.
  test::writeFile(test::helpStartHostPath(w.appDir), "<html></html>");
  lvDPrismetSDKInstallerSheet sheet(w.context);
  sheet.show();
  sheet.setActivePage(7);
  // The spy is created after activation, so it sees only the emission from the Help click; its
  // argument is the active page's name, which kPages gives as "Extensions" for index 7.
  QSignalSpy spy(&sheet, &lvDPrismetSDKInstallerSheet::helpRequested);
  buttonOf(sheet, IDHELP_BUTTON)->click();
  ASSERT_EQ(spy.count(), 1);
  EXPECT_EQ(spy.at(0).at(0).toString(), "Extensions");
}

TEST(SheetWorker, NewerInstallerReactivatesTheActivePage) {
  test::TestWorld w;
  // The second constructor argument is the check run on the worker thread; it receives a stop flag
  // and returns whether a newer installer was found.
  lvDPrismetSDKInstallerSheet sheet(w.context, [](const std::atomic<bool>&) { return true; });
  QSignalSpy spy(&sheet, &lvDPrismetSDKInstallerSheet::pageActivated);
  sheet.show();
  // Showing activates page 0 once. Events are processed while waiting so the worker's result can
  // reach the sheet and activate the page a second time.
  ASSERT_TRUE(test::waitFor([&] {
    QApplication::processEvents();
    return spy.count() >= 2;
  }));
  EXPECT_EQ(spy.at(1).at(0).toInt(), 0);  // the welcome page, once more
  EXPECT_TRUE(test::waitFor([&] { return !sheet.workerRunning(); }));
}

TEST(SheetWorker, NoNewerInstallerSendsNothing) {
  test::TestWorld w;
  lvDPrismetSDKInstallerSheet sheet(w.context, [](const std::atomic<bool>&) { return false; });
  QSignalSpy spy(&sheet, &lvDPrismetSDKInstallerSheet::pageActivated);
  sheet.show();
  // The wait for the worker to end comes before events are processed, so any late notice is
  // already queued; the count stays at the single activation from show.
  ASSERT_TRUE(test::waitFor([&] { return !sheet.workerRunning(); }));
  QApplication::processEvents();
  EXPECT_EQ(spy.count(), 1);
}

TEST(SheetWorker, AHangingCheckIsLeftBehindAfterFiveSeconds) {
  test::TestWorld w;
  // Shared flags, captured by value, stay alive inside the check after the sheet is gone.
  auto release = std::make_shared<std::atomic<bool>>(false);
  auto finished = std::make_shared<std::atomic<bool>>(false);
  {
    // The check ignores the stop flag, as a blocked network read would.
    lvDPrismetSDKInstallerSheet sheet(w.context, [release, finished](const std::atomic<bool>&) {
      while (!*release) std::this_thread::yield();
      *finished = true;
      return true;  // a newer installer: the sheet is gone, nothing may reach it
    });
    sheet.show();
    ASSERT_TRUE(sheet.workerRunning());
    QElapsedTimer timer;
    timer.start();
    // The check ignores the stop flag, so stopWorker gives up after about five seconds and returns
    // false; the 4900 ms lower bound leaves room for timer granularity.
    EXPECT_FALSE(sheet.stopWorker());
    EXPECT_GE(timer.elapsed(), 4900);
    EXPECT_LT(timer.elapsed(), 8000);
  }
  *release = true;
  ASSERT_TRUE(test::waitFor([&] { return finished->load(); }));
  // Processing events after the check has finished delivers anything the abandoned worker posted
  // while no sheet exists.
  QApplication::processEvents();
}
