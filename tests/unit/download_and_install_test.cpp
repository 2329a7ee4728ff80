/*
 * Tests DDownloadAndInstallComponent and the download and delete actions of
 * MachineComponentActions against a local HTTP server. World gives each test a machine, a server
 * and a record whose URL lies under /lumivant/files/python 26/ and whose file goes into a cache
 * folder beneath the app folder. Depending on its flags, the dialog either only downloads, shown
 * by its caption and banner, or runs the installer it fetched, through msiexec when the record is
 * a package. The dialog reports progress on a 0 to 1000 scale, through a screen channel that the
 * worker never waits on.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "actions/machine_component_actions.h"
#include "core/headless_progress.h"
#include "engine/download_and_install_component.h"
#include "platform/win_types.h"
#include "support/program_fixtures.h"
#include "support/test_http_server.h"
#include "support/test_support.h"

namespace fs = std::filesystem;
using namespace lv;

namespace {

struct World {
  test::TestWorld w;
  test::TestHttpServer server;
  // Windows path of the cache folder; host() maps names inside it onto the host filesystem.
  std::string folder = w.appDir.string() + "\\_LumivantInstallData\\Extensions\\Python2D";

  // Record for the given file, with installer arguments " /q:a " and no MSI unless the caller says
  // otherwise; the remaining constructor values stay fixed.
  ComponentRecord record(const std::string& file, const std::string& args = " /q:a ", bool msi = false) {
    return ComponentRecord("Python 2.6.6", server.url("/lumivant/files/python 26/" + file), file, args, folder, msi, 0,
                           false, nullptr, nullptr, nullptr, "Test");
  }
  // With an empty name this gives the folder itself.
  fs::path host(const std::string& name) { return w.machine->hostPath(folder + "\\" + name); }
};

}  // namespace

TEST(DownloadAndInstall, DownloadOnlyFetchesIntoTheCacheFolder) {
  World x;
  x.server.serve("/lumivant/files/python 26/python-2.6.6.msi", test::patternBody(300 * 1024));
  x.server.start();
  // The second and third arguments are the component's position and the total, which appear as "2
  // of 5" in the banner.
  DDownloadAndInstallComponent dialog(x.w.context, 2, 5, x.record("python-2.6.6.msi"), true, false, true);
  EXPECT_TRUE(fs::is_directory(x.host("")));  // the constructor made the folder
  EXPECT_EQ(dialog.DoModal(), win::IDOK);
  EXPECT_EQ(fs::file_size(x.host("python-2.6.6.msi")), 300u * 1024);
  auto runs = x.w.ui.progressRuns();
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].first.caption, "Lumivant Vision Software 9.3.0.526 Installer - Download Component Installables");
  EXPECT_EQ(runs[0].first.bannerTitle, "Downloading component 2 of 5");
  EXPECT_EQ(runs[0].first.bannerName, "Python 2.6.6");
  EXPECT_EQ(runs[0].first.status, "Downloading component... Please wait...");
  EXPECT_EQ(runs[0].last.status, "Download completed");
  // Reports (100 and 200 of 300 KB) reach the screen at most every tenth of
  // a second, each showing the latest count; the bar ends at the last one.
  const auto& positions = runs[0].positions;
  ASSERT_GE(positions.size(), 2u);
  EXPECT_EQ(positions[0], 0);
  EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()));
  EXPECT_EQ(positions.back(), 666);
}

// A screen that never gets to the posted progress does not hold the download
// up: the worker leaves one delivery pending and goes on to the end.
TEST(DownloadAndInstall, TheWorkerNeverWaitsForTheScreenToShowProgress) {
  World x;
  x.server.serve("/lumivant/files/python 26/big.bin", test::patternBody(1024 * 1024));
  x.server.start();
  // A channel whose send runs the call at once on the worker thread, while post only counts calls
  // and never runs them.
  struct StuckScreen : ProgressChannel {
    std::atomic<int> posts{0};
    // The dialog's own messages are carried out at once, on the worker.
    bool send(std::function<void()> call, const std::atomic<bool>&) override {
      call();
      return true;
    }
    void post(std::function<void()>) override { ++posts; }
  };
  // Ended by the worker's own completion message.
  struct WatchedView : HeadlessView {
    std::atomic<bool> over{false};
    void end(int result, int pauseMs) override {
      HeadlessView::end(result, pauseMs);
      over = true;
    }
  };
  auto screen = std::make_shared<StuckScreen>();
  WatchedView view;
  DDownloadAndInstallComponent dialog(x.w.context, 1, 1, x.record("big.bin"), true, false, true);
  // Starts the worker with the given view and channel instead of running modally.
  dialog.start(view, screen);
  ASSERT_TRUE(test::waitFor([&] { return view.over.load(); }));
  dialog.stop();  // joins the worker: what it did to the view is seen from here
  EXPECT_TRUE(fs::exists(x.host("big.bin")));
  EXPECT_TRUE(view.ended());
  EXPECT_EQ(view.result(), win::IDOK);
  EXPECT_EQ(screen->posts, 1);  // ten reports of 100 KB, one delivery
  EXPECT_GE(view.progress(), 900);  // the last count (1000 of 1024 KB), handed over with the completion
}

TEST(DownloadAndInstall, APresentFileIsNotFetchedAgain) {
  World x;
  x.server.start();
  // The file is already in the cache folder, so the dialog finishes without any request to the
  // server.
  test::writeFile(x.host("setup.exe"), "already here");
  DDownloadAndInstallComponent dialog(x.w.context, 1, 1, x.record("setup.exe"), true, false, true);
  EXPECT_EQ(dialog.DoModal(), win::IDOK);
  EXPECT_EQ(x.server.requestCount(), 0u);
}

TEST(DownloadAndInstall, FailedRefreshKeepsTheOldFile) {
  World x;
  x.server.start();  // serves nothing: 404
  test::writeFile(x.host("526demo.txt"), "old list");
  // With these flags the present file is fetched again. When that fails, the dialog cancels, keeps
  // the old copy and leaves no backup, named by adding "bk" to the file name. No error question is
  // shown.
  DDownloadAndInstallComponent dialog(x.w.context, 1, 1, x.record("526demo.txt"), true, true, false);
  EXPECT_EQ(dialog.DoModal(), win::IDCANCEL);
  EXPECT_EQ(test::readFile(x.host("526demo.txt")), "old list");
  EXPECT_FALSE(fs::exists(x.host("526demo.txtbk")));
  EXPECT_EQ(x.w.ui.progressRuns()[0].last.status,
            "Download failed. Please abort the current operation and try again.");
  EXPECT_TRUE(x.w.ui.asked().empty());  // errors not shown
}

TEST(DownloadAndInstall, InstallModeRunsTheInstallerWithItsArgumentsAsCommandLine) {
  World x;
  x.server.start();
  const fs::path out = x.w.dir.path() / "started.txt";
  // A recorder stands in for the installer and writes down how it was started.
  test::writeArgumentRecorder(x.host("vc2005sp1 - redist_x86.exe"), out);
  DDownloadAndInstallComponent dialog(x.w.context, 1, 4, x.record("vc2005sp1 - redist_x86.exe"), false, false, true);
  EXPECT_EQ(dialog.DoModal(), win::IDOK);
  auto started = test::readRecordedStart(out);
  ASSERT_TRUE(started);
  // The installer gets the record's arguments as one argument with its blanks kept, and as its
  // whole command line, without a program name in front.
  EXPECT_EQ(started->arguments, "[ /q:a ]");
  EXPECT_EQ(started->commandLine, " /q:a ");
  auto run = x.w.ui.progressRuns()[0];
  EXPECT_EQ(run.first.caption, "Lumivant Vision Software 9.3.0.526 Installer - Download and Install Components");
  EXPECT_EQ(run.first.bannerTitle, "Installing component 1 of 4");
  EXPECT_EQ(run.last.install, "Installation completed");
  // The install run ends with the bar full.
  EXPECT_EQ(run.positions.back(), 1000);
}

TEST(DownloadAndInstall, MsiPackagesGoThroughMsiexecOfTheSystemFolder) {
  World x;
  x.server.start();
  // msiexec of this machine records how it was started.
  const fs::path out = x.w.dir.path() / "msiexec.txt";
  // msiexec in the system folder is replaced by a recorder, so the test can see exactly how the
  // package was handed to it.
  fs::remove(x.w.machine->hostPath("C:\\Windows\\system32\\msiexec.exe"));
  test::writeArgumentRecorder(x.w.machine->hostPath("C:\\Windows\\system32\\msiexec.exe"), out);
  test::writeFile(x.host("python-2.6.6.msi"), "package");
  DDownloadAndInstallComponent dialog(x.w.context, 1, 1, x.record("python-2.6.6.msi", "", true), false, false, true);
  EXPECT_EQ(dialog.DoModal(), win::IDOK);
  auto started = test::readRecordedStart(out);
  ASSERT_TRUE(started);
  const std::string package = x.folder + "\\python-2.6.6.msi";
  // The system folder uses forward slashes and is joined to msiexec.exe with a backslash. The
  // package path is quoted in the command line, and the quotes are gone once it is split into
  // arguments.
  EXPECT_EQ(started->commandLine, "C:/Windows/system32\\msiexec.exe /i \"" + package + "\" /passive");
  EXPECT_EQ(started->arguments, "[C:/Windows/system32\\msiexec.exe][/i][" + package + "][/passive]");
}

TEST(DownloadAndInstall, DeleteDownloadedFiles) {
  World x;
  test::writeFile(x.host("a.zip"), "a");
  test::writeFile(x.host("a.ziptmp"), "partial");
  test::writeFile(x.host("a.ziptmp.resume"), "what the partial file is");
  DDownloadAndInstallComponent dialog(x.w.context, 1, 1, x.record("a.zip"), true, false, true);
  // Removes the file, its partial copy and that copy's resume record; calling it again with
  // nothing left still succeeds.
  EXPECT_TRUE(dialog.deleteDownloadedFiles());
  EXPECT_FALSE(fs::exists(x.host("a.zip")));
  EXPECT_FALSE(fs::exists(x.host("a.ziptmp")));
  EXPECT_FALSE(fs::exists(x.host("a.ziptmp.resume")));
  EXPECT_TRUE(dialog.deleteDownloadedFiles());  // nothing left: still fine
}

TEST(DownloadAndInstall, RecordActionsDownloadAndDelete) {
  World x;
  x.server.serve("/lumivant/files/python 26/numpy.exe", "numpy");
  x.server.start();
  MachineComponentActions actions(x.w.context);
  ComponentRecord present = x.record("present.exe");
  test::writeFile(x.host("present.exe"), "x");
  // A file already present counts as downloaded and sends no request.
  EXPECT_EQ(actions.downloadComponent(present, 1, 3), 1);
  EXPECT_EQ(present.action(), "Downloaded");
  EXPECT_EQ(x.server.requestCount(), 0u);
  ComponentRecord numpy = x.record("numpy.exe");
  EXPECT_EQ(actions.downloadComponent(numpy, 2, 3), 1);
  EXPECT_EQ(test::readFile(x.host("numpy.exe")), "numpy");
  ComponentRecord missing = x.record("missing.exe");
  // A file the server lacks gives -1 and the action text "Download Error".
  EXPECT_EQ(actions.downloadComponent(missing, 3, 3), -1);
  EXPECT_EQ(missing.action(), "Download Error");

  // Clearing the UI record means the later check sees only questions raised by the deletes.
  x.w.ui.clear();
  EXPECT_EQ(actions.deleteComponentDownload(1, missing, 1), 1);  // nothing to delete
  EXPECT_EQ(actions.deleteComponentDownload(1, numpy, 1), 1);
  EXPECT_FALSE(fs::exists(x.host("numpy.exe")));
  // The deletes may ask nothing at all, but the last question, if any, must not report a failed
  // delete.
  EXPECT_TRUE(x.w.ui.asked().empty() ||
              x.w.ui.asked().back().text.find("Unable to delete") == std::string::npos);
}
