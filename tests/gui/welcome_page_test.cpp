// The welcome page offscreen: installer builds gathered and listed, switching
// with its messages and its start, the new-version link, and the installer
// copy made and deleted through the page's own buttons.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <atomic>
#include <thread>

#include "app/prismet_sdk_installer_sheet.h"
#include "controls/dynamic_hyperlink_new_version_available.h"
#include "pages/versions/install_welcome_base.h"
#include "pages/versions/new_version_available.h"
#include "pages/versions/select_installer_components.h"
#include "platform/processes.h"
#include "platform/version_resource.h"
#include "platform/win_types.h"
#include "support/child_processes.h"
#include "support/help_fixtures.h"
#include "support/new_version_fixtures.h"
#include "support/program_fixtures.h"
#include "support/repository_fixtures.h"
#include "support/test_http_server.h"
#include "support/test_support.h"
#include "modal_windows.h"

using namespace lv;
namespace fs = std::filesystem;

namespace {

// The running build's file name; WelcomeWorld writes this build into appDir, and the tests expect
// it never to be moved.
constexpr const char* kRunningName = "LumivantVisionSoftware_9_3_0_526_Installer_120825.exe";

// A file with a version block; `body` comes before it (a script may end
// before the block's bytes).
void writeBuild(const fs::path& file, const char* version, const char* privateBuild = "",
                const std::string& body = "MZ an installer build\n") {
  // An ASSERT inside this void helper leaves only the helper; the calling test carries on.
  test::writeFile(file, body);
  platform::FileVersion v = *platform::parseFileVersion(version);
  v.privateBuild = privateBuild;
  ASSERT_TRUE(platform::writeFileVersion(file, v)) << file;
}

struct WelcomeWorld : test::TestWorld {
  WelcomeWorld() {
    writeBuild(appDir / kRunningName, "9.3.0.526");
  }
  void open() {
    sheet = std::make_unique<lvDPrismetSDKInstallerSheet>(context);
    // Set before show, so the gathering done on the first activation already uses it.
    page()->gatherNoticeTime = std::chrono::milliseconds(0);
    sheet->show();
    ASSERT_TRUE(sheet->setActivePage(0));
  }
  lvDInstallWelcomeBase* page() const { return sheet->welcomePage(); }
  QComboBox* list() const { return page()->installerList(); }
  QStringList entries() const {
    QStringList items;
    for (int i = 0; i < list()->count(); ++i) items << list()->itemText(i);
    return items;
  }
  void choose(const QString& label) {
    // MatchFixedString compares without case unless MatchCaseSensitive is added.
    const int at = list()->findText(label, Qt::MatchFixedString);
    ASSERT_GE(at, 0) << label.toStdString();
    list()->setCurrentIndex(at);
    // setCurrentIndex does not emit activated, which Qt sends only for user choices, so the signal
    // is emitted by hand to run the page's switch.
    emit list()->activated(at);
  }
  std::vector<std::string> messages() const {
    std::vector<std::string> texts;
    // Only message boxes count; please-wait notices are recorded in the same list.
    for (const auto& a : ui.asked())
      if (a.kind == "messageBox") texts.push_back(a.text);
    return texts;
  }
  template <typename T>
  T* control(int id) const {
    // Page controls are named by their numeric id.
    return page()->findChild<T*>(QString::number(id));
  }
  std::unique_ptr<lvDPrismetSDKInstallerSheet> sheet;
};

}  // namespace

TEST(WelcomePage, GathersOtherBuildsAndListsThemByLabel) {
  WelcomeWorld w;
  // kept is the folder that builds are gathered into. The builds below that differ from the
  // running one's naming (a lower-case first letter, "Setup" instead of "Installer", no version
  // block, or a directory) are left where they are.
  const fs::path kept = w.appDir / "_LumivantInstallers";
  writeBuild(w.appDir / "LumivantVisionSoftware_9_3_0_527_Installer_121003.exe", "9.3.0.527");
  writeBuild(w.appDir / "LumivantVisionSoftware_9_3_1_0_Installer_beta.exe", "9.3.1.0", "Beta");
  writeBuild(w.appDir / "LumivantVisionSoftware_9_2_0_1_Setup.exe", "9.2.0.1");  // no "Installer"
  writeBuild(w.appDir / "lumivantVisionSoftware_9_2_0_2_Installer.exe", "9.2.0.2");  // another case
  test::writeFile(w.appDir / "LumivantVisionSoftware_Broken_Installer.exe", "no version");
  fs::create_directories(w.appDir / "LumivantVisionSoftware_Folder_Installer.exe");
  // A build already kept under the same name is not replaced.
  writeBuild(kept / "LumivantVisionSoftware_9_3_0_527_Installer_121003.exe", "9.3.0.527", "Kept");
  // Opening activates the welcome page, which moves matching builds into kept.
  w.open();

  // The beta build was moved, but the 527 build stays beside the installer because a kept file
  // already has its name.
  EXPECT_TRUE(fs::exists(kept / "LumivantVisionSoftware_9_3_1_0_Installer_beta.exe"));
  EXPECT_TRUE(fs::exists(w.appDir / "LumivantVisionSoftware_9_3_0_527_Installer_121003.exe"));
  for (const char* stays : {"LumivantVisionSoftware_9_2_0_1_Setup.exe", "lumivantVisionSoftware_9_2_0_2_Installer.exe",
                            "LumivantVisionSoftware_Broken_Installer.exe", "LumivantVisionSoftware_Folder_Installer.exe",
                            kRunningName})
    EXPECT_TRUE(fs::exists(w.appDir / stays)) << stays;
  auto notices = [&] {
    int n = 0;
    for (const auto& a : w.ui.asked()) n += a.kind == "pleaseWait";
    return n;
  };
  // One notice per activation that moves or tries to move a build: the
  // build that stays beside the installer is tried again each time; with
  // nothing to move there is none.
  EXPECT_GE(notices(), 1);
  w.ui.clear();
  // refreshActivePage runs activation again, so gathering runs again as well.
  ASSERT_TRUE(w.sheet->refreshActivePage());
  EXPECT_EQ(notices(), 1);
  fs::remove(w.appDir / "LumivantVisionSoftware_9_3_0_527_Installer_121003.exe");
  w.ui.clear();
  ASSERT_TRUE(w.sheet->refreshActivePage());
  EXPECT_EQ(notices(), 0);

  // The entries are the running build and the kept builds, labelled by version and private-build
  // text; 527 shows the kept file's "Kept", not the unmoved copy's empty text.
  EXPECT_EQ(w.entries(), (QStringList{"9.3.0.526 ()", "9.3.0.527 (Kept)", "9.3.1.0 (Beta)"}));
  EXPECT_EQ(w.list()->currentText(), "9.3.0.526 ()");
  EXPECT_EQ(w.page()->currentVersionLabel, "9.3.0.526 ()");
  EXPECT_TRUE(w.list()->isVisible());
  EXPECT_EQ(w.control<QLabel>(lvDInstallWelcomeBase::kInstallerListLabelId)->text(), "Select Installer Version:");

  test::picture(*w.sheet, "welcome-builds");
}

TEST(WelcomePage, SwitchingTellsEachFailureAndSelectsTheRunningBuildAgain) {
  WelcomeWorld w;
  const fs::path kept = w.appDir / "_LumivantInstallers";
  // Not a program: the shell cannot start it.
  writeBuild(kept / "LumivantVisionSoftware_9_3_0_527_Installer_121003.exe", "9.3.0.527");
  // A kept copy of the running build under the running file's own name.
  writeBuild(kept / kRunningName, "9.3.0.526", "");
  w.open();
  // Three entries: the kept copy of the running file listed by its version alone, the running
  // build with its parentheses, and 527.
  ASSERT_EQ(w.entries(), (QStringList{"9.3.0.526", "9.3.0.526 ()", "9.3.0.527"}));

  struct Case {
    const char* label;
    const char* message;
  };
  const Case cases[] = {
      // The running build's own entry looks for a kept one with a private-build
      // text of "" and finds the copy of the running file: never moved over it.
      {"9.3.0.526 ()", "Error: Unable to copy the selected installer file. Please try again."},
      {"9.3.0.526", "Error: Unable to copy the selected installer file. Please try again."},
      {"9.3.0.527", "Unable to launch the selected installer. Error code - 11"},
  };
  // Each choice fails with its own message, yet the list returns to the running build and the
  // wizard stays open.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    w.ui.clear();
    w.choose(c.label);
    ASSERT_EQ(w.messages(), std::vector<std::string>{c.message});
    EXPECT_EQ(w.list()->currentText(), "9.3.0.526 ()");
    EXPECT_TRUE(w.sheet->isVisible());
  }
  // The build that failed to start stays beside the running one.
  EXPECT_TRUE(fs::exists(w.appDir / "LumivantVisionSoftware_9_3_0_527_Installer_121003.exe"));
  EXPECT_TRUE(fs::exists(kept / kRunningName));

  // Nothing of that label is kept any more.
  fs::remove(kept / kRunningName);
  w.ui.clear();
  w.choose("9.3.0.526");
  // With no kept file for the label, the failure is the switch message rather than the copy
  // message.
  EXPECT_EQ(w.messages(), std::vector<std::string>{"Error: Unable to switch to the selected installer. Please try again."});
}

TEST(WelcomePage, ASwitchStartsTheChosenBuildAndClosesTheWizard) {
  WelcomeWorld w;
  const fs::path ran = w.dir.path() / "ran.txt";
  const fs::path kept = w.appDir / "_LumivantInstallers";
  // The build's body is a shell script that writes its working folder to ran.txt and exits with 0.
  const std::string script = "#!/bin/sh\npwd > '" + ran.string() + "'\nexit 0\n";
  writeBuild(kept / "LumivantVisionSoftware_9_3_0_527_Installer_121003.exe", "9.3.0.527", "", script);
  // owner_all makes the script executable so the shell can start it.
  fs::permissions(kept / "LumivantVisionSoftware_9_3_0_527_Installer_121003.exe", fs::perms::owner_all);
  w.open();
  w.choose("9.3.0.527");
  EXPECT_TRUE(w.messages().empty());
  // No message, and the chosen build now stands beside the running one.
  EXPECT_TRUE(fs::exists(w.appDir / "LumivantVisionSoftware_9_3_0_527_Installer_121003.exe"));
  // Polls until the sheet has closed and the script has written its folder; events are processed
  // so that the close can take effect.
  EXPECT_TRUE(test::waitFor([&] {
    QApplication::processEvents();
    return !w.sheet->isVisible() && fs::exists(ran) && !test::readFile(ran).empty();
  }));
  std::string where = test::readFile(ran);
  while (!where.empty() && where.back() == '\n') where.pop_back();
  // The build was started with the app folder as its working folder.
  EXPECT_EQ(fs::path(where), w.appDir);
}

TEST(WelcomePage, LinkAndCopyButtonsFollowTheFolderAndTheCheck) {
  // Runs once with a writable app folder and once with a read-only one, each on its own world and
  // server.
  for (bool writable : {true, false}) {
    SCOPED_TRACE(writable);
    WelcomeWorld w;
    test::TestHttpServer server;
    test::serveNewerInstaller(server);
    server.start();
    w.context.servers.main = server.url("");
    w.context.canWriteAppFolder = writable;
    auto info = std::make_shared<nvInstallerUpgradeInfo>(w.context);
    w.open();
    // The upgrade record is given to the sheet after open, so the link stays hidden until the
    // check has run and the page is refreshed.
    w.sheet->setUpgradeInfo(info);
    auto* link = w.page()->newVersionLink();
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->objectName(), "41001");
    EXPECT_FALSE(link->isVisible());

    std::atomic<bool> stop{false};
    // Runs the check synchronously here, against the local server offering a newer build.
    info->checkForNewVersion(stop);
    ASSERT_EQ(info->state(), nvInstallerUpgradeInfo::newVersionFound);
    ASSERT_TRUE(w.sheet->refreshActivePage());
    EXPECT_TRUE(link->isVisible());
    EXPECT_EQ(link->text(), "New Installer Version 9.3.0.527 Available");
    // The link sits at the list's x, 25 pixels below the list; these positions hold even when the
    // list itself is hidden.
    EXPECT_EQ(link->x(), w.list()->x());
    EXPECT_EQ(link->y(), w.list()->y() + 25);

    for (int id : {lvDInstallWelcomeBase::kInstallerListId, lvDInstallWelcomeBase::kInstallerListLabelId,
                   lvDInstallWelcomeBase::kCreateCopyId, lvDInstallWelcomeBase::kDeleteCopyId})
      EXPECT_EQ(w.page()->findChild<QWidget*>(QString::number(id))->isVisible(), writable) << id;
    auto* box = w.control<QCheckBox>(lvDInstallWelcomeBase::kExtensionsOnlyId);
    ASSERT_NE(box, nullptr);
    // The extensions-only box is hidden, yet click() still toggles it and the sheet's mode
    // follows.
    EXPECT_FALSE(box->isVisible());
    box->click();
    EXPECT_TRUE(w.sheet->extensionsOnlyMode());
    if (writable) test::picture(*w.sheet, "welcome-new-version");
  }
}

TEST(WelcomePage, CreateInstallerCopyWithOnlyHelpFilesThenDeleteCopy) {
  WelcomeWorld w;
  test::TestHttpServer server;
  // The server holds only the help archive, so any other download would fail.
  server.serve(test::kHelpArchiveUrlPath, test::helpArchiveBytes(w.dir.path()));
  server.start();
  w.context.servers.main = server.url("");
  w.open();
  const fs::path cache = w.appDir / "_LumivantInstallData";

  // Cancel changes nothing and fetches nothing.
  ASSERT_TRUE(test::whileModal<DSelectInstallerComponents>(
      [&] { w.control<QPushButton>(lvDInstallWelcomeBase::kCreateCopyId)->click(); },
      [&](DSelectInstallerComponents& dialog) { dialog.reject(); }));
  EXPECT_FALSE(fs::exists(cache));

  ASSERT_TRUE(test::whileModal<DSelectInstallerComponents>(
      [&] { w.control<QPushButton>(lvDInstallWelcomeBase::kCreateCopyId)->click(); },
      [&](DSelectInstallerComponents& dialog) {
        // Each setCheckState from code is followed by syncTreeChecks on the same item, so the rest
        // of the tree is brought in line before OK. Clearing All first leaves only the help entry
        // checked in the end.
        dialog.rootItem->setCheckState(0, Qt::Unchecked);
        dialog.syncTreeChecks(dialog.rootItem);
        const auto help = dialog.componentTree->findItems(kHelpFilesName, Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_EQ(help.size(), 2);  // the category and its entry
        // back() is the entry; front() would be the category.
        help.back()->setCheckState(0, Qt::Checked);
        dialog.syncTreeChecks(help.back());
        dialog.findChild<QPushButton*>(QString::number(win::IDOK))->click();
      }));
  EXPECT_TRUE(fs::exists(test::helpStartHostPath(w.appDir)));
  // The pages' folders may stand empty; no file but the help files is there.
  for (const auto& e : fs::recursive_directory_iterator(cache))
    if (e.is_regular_file()) {
      EXPECT_EQ(*fs::relative(e.path(), cache).begin(), "_Help") << e.path();
    }
  // Besides the help archive, the only requests allowed are for checksum lists.
  for (const auto& seen : server.requests())
    EXPECT_TRUE(seen.path == test::kHelpArchiveUrlPath || seen.path.find("SHA256SUMS") != std::string::npos)
        << seen.path;

  w.ui.clear();
  // Delete removes the whole cache folder and reports its path in a single message.
  w.control<QPushButton>(lvDInstallWelcomeBase::kDeleteCopyId)->click();
  EXPECT_EQ(w.messages(), std::vector<std::string>{"Successfully deleted the old downloads.\nFrom directory - " +
                                                   cache.string()});
  EXPECT_FALSE(fs::exists(cache));
}

TEST(WelcomePage, TheRepositorysNewBuildIsAnnouncedDownloadedAndListed) {
  test::ServedRepository served;
  WelcomeWorld w;
  // The real installer binary replaces the stub written by WelcomeWorld, so the running build is a
  // program the later steps can start.
  fs::copy_file(LV_INSTALLER_EXE, w.appDir / kRunningName, fs::copy_options::overwrite_existing);
  // Both servers point at the served repository.
  w.context.servers = {served.service.mainUrl(), served.service.secondUrl()};
  auto info = std::make_shared<nvInstallerUpgradeInfo>(w.context);
  w.open();
  w.sheet->setUpgradeInfo(info);
  std::atomic<bool> stop{false};
  info->checkForNewVersion(stop);
  ASSERT_TRUE(w.sheet->refreshActivePage());
  auto* link = w.page()->newVersionLink();
  ASSERT_TRUE(link->isVisible());
  EXPECT_EQ(link->text(), "New Installer Version 9.3.0.527 Available");
  test::picture(*w.sheet, "welcome-repository-link");

  // Download in the dialog the link opens; the page lists the new build at once.
  info->refreshActivePage = [&] { w.sheet->refreshActivePage(); };
  // The dialog's Download button is found by its caption and clicked while the dialog is modal.
  ASSERT_TRUE(test::whileModal<DNewVersionAvailable>([&] { link->click(); }, [&](DNewVersionAvailable& dialog) {
    for (auto* b : dialog.findChildren<QPushButton*>())
      if (b->text() == DNewVersionAvailable::kDownloadCaption) b->click();
  }));
  const fs::path downloaded = w.appDir / "_LumivantInstallers" / "LumivantVisionSoftware_9_3_0_527_Installer_121003.exe";
  EXPECT_TRUE(fs::exists(downloaded));
  ASSERT_FALSE(w.messages().empty());
  // rfind starting at 0 checks that the last message begins with the success text.
  EXPECT_EQ(w.messages().back().rfind("Successfully downloaded the new installer version", 0), 0u) << w.messages().back();
  EXPECT_EQ(w.entries(), (QStringList{"9.3.0.526 ()", "9.3.0.527"}));

  // Chosen from the list, it is moved beside the running build to be started.
  InstallerBuilds builds(w.context);
  // Switching through InstallerBuilds directly, with false as the second argument, returns 1 and
  // leaves the build beside the running one.
  ASSERT_EQ(builds.switchTo("9.3.0.527", false), 1);
  EXPECT_TRUE(fs::exists(w.appDir / downloaded.filename()));
}

TEST(WelcomePage, AnInstallerCopyMadeByTheWizardInstallsOffline) {
  // Held by pointer so the repository can be shut down partway through the test.
  auto served = std::make_unique<test::ServedRepository>();
  WelcomeWorld w;
  fs::copy_file(LV_INSTALLER_EXE, w.appDir / kRunningName, fs::copy_options::overwrite_existing);
  w.context.servers = {served->service.mainUrl(), served->service.secondUrl()};
  w.open();
  // The selection is accepted as it opens, so the copy holds every checked entry.
  ASSERT_TRUE(test::whileModal<DSelectInstallerComponents>(
      [&] { w.control<QPushButton>(lvDInstallWelcomeBase::kCreateCopyId)->click(); },
      [&](DSelectInstallerComponents& dialog) {
        dialog.findChild<QPushButton*>(QString::number(win::IDOK))->click();
      }));
  // front() is read only to report a failure; when the list is empty the check passes and gtest
  // does not evaluate the streamed text.
  EXPECT_TRUE(w.messages().empty()) << w.messages().front();
  EXPECT_TRUE(fs::exists(test::helpStartHostPath(w.appDir)));

  // The server gone, a fresh machine installs from the copy's cache. The
  // servers it is given have nothing, on ports of their own.
  test::EnvironmentOverride tools{platform::kToolsVariable, std::string(LV_BIN_DIR)};
  served.reset();
  test::TestHttpServer emptyMain, emptySecond;
  emptyMain.start();
  emptySecond.start();
  const std::string mainUrl = emptyMain.url(""), secondUrl = emptySecond.url("");
  // A separate process on a fresh machine folder installs three components while both servers are
  // empty, so status 0 shows they came from the copy's cache.
  const auto install = test::runProgram(
      (w.appDir / kRunningName).string(),
      {"--machine", (w.dir.path() / "offline").string(), "--server", mainUrl, "--server2", secondUrl, "install",
       "MS VC++ 2005 SP1 Redist", "Lumivant 9.3.0.526 Runtime", "Python 2.6.6"},
      w.dir.path());
  EXPECT_EQ(install.status, 0) << install.out << install.err;
  // The profiles catalog download must also succeed from the cache alone.
  const auto profiles = test::runProgram((w.appDir / kRunningName).string(),
                                         {"--machine", (w.dir.path() / "offline").string(), "--server", mainUrl,
                                          "catalog", "download", "profiles", "--all"},
                                         w.dir.path());
  EXPECT_EQ(profiles.status, 0) << profiles.out << profiles.err;
}

// Visits to the page while the sheet's worker checks: the page reads the
// record the worker writes (a race the thread sanitizer would report).
TEST(WelcomePage, VisitsDuringTheCheckSeeTheLinkOnlyWhenTheRecordIsWhole) {
  WelcomeWorld w;
  test::TestHttpServer server;
  test::serveNewerInstaller(server);
  server.start();
  w.context.servers.main = server.url("");
  auto info = std::make_shared<nvInstallerUpgradeInfo>(w.context);
  auto release = std::make_shared<std::atomic<bool>>(false);
  // Built directly rather than through open, because the sheet needs a check that waits for
  // release or stop before running the real check on the shared record.
  w.sheet = std::make_unique<lvDPrismetSDKInstallerSheet>(w.context, [info, release](const std::atomic<bool>& stop) {
    test::waitFor([&] { return release->load() || stop.load(); });
    info->checkForNewVersion(stop);
    return info->state() == nvInstallerUpgradeInfo::newVersionFound;
  });
  // Set before show, as open does.
  w.page()->gatherNoticeTime = std::chrono::milliseconds(0);
  w.sheet->setUpgradeInfo(info);
  w.sheet->show();
  auto* link = w.page()->newVersionLink();
  ASSERT_NE(link, nullptr);
  // Before release the check has not run, so the refreshed page keeps the link hidden.
  ASSERT_TRUE(w.sheet->refreshActivePage());
  EXPECT_FALSE(link->isVisible());
  *release = true;
  // The page is refreshed on every poll, so page visits overlap the worker writing the record.
  EXPECT_TRUE(test::waitFor([&] {
    w.sheet->refreshActivePage();
    QApplication::processEvents();
    return link->isVisible();
  }));
  // Once the link is visible, its text already carries the new version.
  EXPECT_EQ(link->text(), "New Installer Version 9.3.0.527 Available");
  EXPECT_TRUE(test::waitFor([&] { return !w.sheet->workerRunning(); }));
}
