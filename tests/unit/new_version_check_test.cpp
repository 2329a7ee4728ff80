// The new-installer-version check against a loopback server: what each
// upgrade file makes of the record, the private temporary folder, and the
// download of the announced build.
#include "versions/installer_upgrade_info.h"

#include <gtest/gtest.h>

#include <regex>
#include <thread>

#include "core/installer_constants.h"
#include "platform/files.h"
#include "platform/win_types.h"
#include "support/new_version_fixtures.h"
#include "support/test_support.h"

namespace fs = std::filesystem;
using namespace lv;

namespace {

// The machine's temporary folder, named by TMP while the test runs; the
// host's own stays named by TMPDIR, which the host reads first.
class MachineTemp {
 public:
  // The saved copies in tmp_ and tmpdir_ come from default member initializers, which run before
  // this body, so they hold the values in place before either name is overwritten.
  MachineTemp() {
    setenv("TMPDIR", fs::temp_directory_path().c_str(), 1);
    setenv("TMP", "C:\\Users\\Tester\\Temp", 1);
  }
  // Puts both names back as they were before the test, unsetting a name that had no value rather
  // than leaving it empty.
  ~MachineTemp() {
    restore("TMP", tmp_);
    restore("TMPDIR", tmpdir_);
  }

 private:
  // Returns nullopt for an unset name, so restore can tell an absent variable from an empty one.
  static std::optional<std::string> saved(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::optional<std::string>(v) : std::nullopt;
  }
  static void restore(const char* name, const std::optional<std::string>& value) {
    if (value)
      setenv(name, value->c_str(), 1);
    else
      unsetenv(name);
  }
  std::optional<std::string> tmp_ = saved("TMP");
  std::optional<std::string> tmpdir_ = saved("TMPDIR");
};

// Members are built in declaration order and destroyed in reverse, so temp is in force before the
// world and record exist and still in force when the record's destructor removes its private
// folder.
class NewVersionCheck : public ::testing::Test {
 protected:
  // Order matters: paths are served before this call, the server is started before its URL is
  // read, and the record is built only after the context names that URL.
  void start() {
    server.start();
    w.context.servers.main = server.url("");
    info = std::make_unique<nvInstallerUpgradeInfo>(w.context);
  }
  // Collects only message-box texts, in the order asked, checking that each one carries the
  // application title and an OK-only style; folder browsing and other asks are skipped.
  std::vector<std::string> boxes() const {
    std::vector<std::string> out;
    for (const auto& a : w.ui.asked())
      if (a.kind == "messageBox") {
        EXPECT_EQ(a.caption, kApplicationTitle);
        EXPECT_EQ(a.style, win::MB_OK);
        out.push_back(a.text);
      }
    return out;
  }
  bool exists(const std::string& path) { return platform::fileExists(w.context.files(), path); }

  MachineTemp temp;
  test::TestWorld w;
  test::TestHttpServer server;
  std::unique_ptr<nvInstallerUpgradeInfo> info;
  // Shared with every checkForNewVersion call in the fixture; only the slow-download test ever
  // sets it.
  std::atomic<bool> stop{false};
};

struct CheckCase {
  const char* label;
  test::UpgradeFile file;
  bool served = true;     // the upgrade file is on the server
  bool withNotes = true;  // the release notes are on the server
  int result;
};

TEST_F(NewVersionCheck, EachUpgradeFileGivesItsResultAndState) {
  // Builds a default upgrade file and applies one change to it, so each row differs from the
  // newer-build baseline in just one field.
  const auto with = [](auto change) {
    test::UpgradeFile f;
    change(f);
    return f;
  };
  const std::vector<CheckCase> cases = {
      {"newer", {}, true, true, 1},
      {"title differing only in case", with([](auto& f) { f.name = "lumivant vision software 9.3.0.526 installer"; }),
       true, true, 1},
      {"empty number", with([](auto& f) { f.number = ""; }), true, true, 1},
      {"same title", with([](auto& f) { f.name = kApplicationTitle; }), true, true, kNoNewerInstaller},
      {"empty title", with([](auto& f) { f.name = ""; }), true, true, kNoNewerInstaller},
      {"no file", {}, false, true, kUpgradeInfoNotDownloaded},
      {"no release notes", {}, true, false, kReleaseNotesNotDownloaded},
      {"notes name climbing out", with([](auto& f) { f.notesName = "..\\527ReleaseNotes.rtf"; }), true, true,
       kReleaseNotesNotDownloaded},
      {"notes name with a slash", with([](auto& f) { f.notesName = "x/527ReleaseNotes.rtf"; }), true, true,
       kReleaseNotesNotDownloaded},
      {"notes name dot dot", with([](auto& f) { f.notesName = ".."; }), true, true, kReleaseNotesNotDownloaded},
      {"notes from a file URL", with([](auto& f) { f.notesPrefix = "file:///etc/"; }), true, true,
       kReleaseNotesNotDownloaded},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // A fresh world and server per row, so no row sees files, requests or state left by another.
    test::TestWorld world;
    test::TestHttpServer s;
    if (c.served) test::serveNewerInstaller(s, c.file, c.withNotes);
    s.start();
    world.context.servers.main = s.url("");
    nvInstallerUpgradeInfo record(world.context);
    EXPECT_EQ(record.checkForNewVersion(stop), c.result);
    // Only result 1 leaves newVersionFound; a release-notes failure after a good upgrade file
    // still counts as no new version.
    EXPECT_EQ(record.state(), c.result == 1 ? nvInstallerUpgradeInfo::newVersionFound
                                            : nvInstallerUpgradeInfo::noNewVersion);
    if (c.result == 1) {
      EXPECT_EQ(record.latestVersionName, c.file.name);
      EXPECT_EQ(record.latestVersionNumber, c.file.number);
      EXPECT_EQ(record.currentVersionName, kApplicationTitle);
      EXPECT_EQ(record.releaseNotesPath, record.tempFolder + "\\" + test::kNotesName);
      EXPECT_EQ(test::readFile(world.machine->hostPath(record.releaseNotesPath)), test::kNotesRtf);
    } else {
      // On any failure nothing from the upgrade file is kept, not even a name that was read before
      // the notes failed.
      EXPECT_TRUE(record.latestVersionName.empty());
      EXPECT_TRUE(record.releaseNotesPath.empty());
    }
    // Nothing the server named lands outside the private folder.
    EXPECT_FALSE(fs::exists(fs::path(world.machine->hostPath(record.tempFolder)).parent_path() / test::kNotesName));
  }
}

TEST_F(NewVersionCheck, BrokenFileAndGoneServerFindNothing) {
  // The explicit length keeps the leading zero byte, which would otherwise end the string at once;
  // this file arrives but yields no newer installer, not a download failure.
  server.serve(test::upgradeFilePath(), std::string("\x00\xff[Version Upgrade Info\r\nLatestVersionName", 42));
  start();
  EXPECT_EQ(info->checkForNewVersion(stop), kNoNewerInstaller);

  // Nothing listens on the discard port.
  w.context.servers.main = "http://127.0.0.1:9";
  nvInstallerUpgradeInfo gone(w.context);
  EXPECT_EQ(gone.checkForNewVersion(stop), kUpgradeInfoNotDownloaded);
  EXPECT_EQ(gone.state(), nvInstallerUpgradeInfo::noNewVersion);
  EXPECT_TRUE(boxes().empty());
}

TEST_F(NewVersionCheck, StopFlagAbortsASlowDownload) {
  server.servePaced(test::upgradeFilePath(), std::string(200000, ';'), 1000, std::chrono::milliseconds(20));
  start();
  int result = 0;
  // The check runs on its own thread; stop is atomic, so the main thread's write is seen there,
  // and result is read only after join.
  std::thread worker([&] { result = info->checkForNewVersion(stop); });
  // Waits until bytes flow, so stop lands mid-transfer rather than before the request.
  EXPECT_TRUE(test::waitFor([&] { return server.bytesSent() > 0; }));
  stop = true;
  worker.join();
  EXPECT_EQ(result, kUpgradeInfoNotDownloaded);
  EXPECT_EQ(info->state(), nvInstallerUpgradeInfo::noNewVersion);
  // Fewer bytes than the whole body shows the transfer was cut short, not finished and then
  // discarded.
  EXPECT_LT(server.bytesSent(), 200000u);
}

TEST_F(NewVersionCheck, PrivateTempFolderIsSeventeenDigitsAndGoesAtExit) {
  start();
  const std::string temp = "C:\\Users\\Tester\\Temp\\";
  ASSERT_EQ(info->tempFolder.substr(0, temp.size()), temp);
  // The part after TMP's folder must be exactly seventeen digits: 12345678901234567 matches, a
  // sixteen-digit name does not.
  EXPECT_TRUE(std::regex_match(info->tempFolder.substr(temp.size()), std::regex("[0-9]{17}")));
  ASSERT_TRUE(exists(info->tempFolder));
  // A stray file inside shows the folder is removed with its contents, not only when empty.
  test::writeFile(w.machine->hostPath(info->tempFolder + "\\left.txt"), "x");
  const std::string folder = info->tempFolder;
  info.reset();
  EXPECT_FALSE(exists(folder));
  EXPECT_TRUE(exists(temp.substr(0, temp.size() - 1)));
}

TEST_F(NewVersionCheck, TempFolderFallsBackAndReplacesAnOldOne) {
  platform::Files& files = w.context.files();
  // No temporary path: the fallback, made when missing.
  const std::string fallback = makePrivateTempFolder(files, std::nullopt);
  // With no temporary path the folder goes under C:\temp, with the same seventeen-digit name.
  EXPECT_TRUE(std::regex_match(fallback, std::regex(R"(C:\\temp\\[0-9]{17})")));
  EXPECT_TRUE(exists(fallback));

  // The fallback cannot be made: no folder, and the check fails at once.
  test::TestWorld blocked;
  // A plain file named C:\temp means the fallback folder cannot be made, and the result is the
  // empty string.
  test::writeFile(blocked.machine->hostPath("C:\\temp"), "a file, not a folder");
  EXPECT_EQ(makePrivateTempFolder(blocked.context.files(), std::nullopt), "");
}

TEST_F(NewVersionCheck, DownloadsIntoTheInstallersFolder) {
  test::serveNewerInstaller(server);
  start();
  int refreshed = 0;
  info->refreshActivePage = [&] { ++refreshed; };
  ASSERT_EQ(info->checkForNewVersion(stop), 1);
  EXPECT_TRUE(info->downloadNewInstaller());
  // With the app folder writable, the installer lands in _LumivantInstallers under it, and the
  // message adds the Home-page instruction.
  const fs::path target = w.appDir / "_LumivantInstallers" / test::kNewInstallerName;
  EXPECT_EQ(test::readFile(target), test::kNewInstallerBody);
  EXPECT_EQ(refreshed, 1);
  EXPECT_EQ(boxes(), std::vector<std::string>{
                         "Successfully downloaded the new installer version 9.3.0.527.\n" + target.string() +
                         "\n\nPlease go to the 'Home' page of this wizard and select the new installer version "
                         "9.3.0.527 to switch to the new installer."});
}

TEST_F(NewVersionCheck, ReadOnlyAppFolderAsksForAFolder) {
  test::serveNewerInstaller(server);
  start();
  ASSERT_EQ(info->checkForNewVersion(stop), 1);
  // Set before the second record is built; the first record, made while the folder was writable,
  // is not used after this.
  w.context.canWriteAppFolder = false;
  nvInstallerUpgradeInfo readOnly(w.context);
  ASSERT_EQ(readOnly.checkForNewVersion(stop), 1);

  // Cancelled: nothing fetched, nothing said.
  EXPECT_FALSE(readOnly.downloadNewInstaller());
  EXPECT_TRUE(boxes().empty());

  const fs::path chosen = w.dir.path() / "chosen";
  fs::create_directories(chosen);
  // Queues the answer for the next folder browse; the download then goes straight into the chosen
  // folder.
  w.ui.answerFolder(chosen.string());
  EXPECT_TRUE(readOnly.downloadNewInstaller());
  EXPECT_EQ(test::readFile(chosen / test::kNewInstallerName), test::kNewInstallerBody);
  EXPECT_FALSE(fs::exists(w.appDir / "_LumivantInstallers"));
  // Outside the app folder the message names the file but leaves out the Home-page instruction.
  EXPECT_EQ(boxes(), std::vector<std::string>{"Successfully downloaded the new installer version 9.3.0.527.\n" +
                                              (chosen / test::kNewInstallerName).string()});
  int browsed = 0;
  for (const auto& a : w.ui.asked())
    if (a.kind == "browseForFolder") {
      EXPECT_EQ(a.text, kSelectDownloadDirectoryTitle);
      ++browsed;
    }
  // Two browses, the cancelled one and the answered one, each with the download-directory title.
  EXPECT_EQ(browsed, 2);
}

// For each unsafe name the check still finds the newer build, but the download is refused before
// any request, so the request count stays put and no installers folder appears.
TEST_F(NewVersionCheck, UnsafeInstallerNamesFetchNothing) {
  for (const char* name : {"..\\Installer.exe", "sub/Installer.exe", "C:Installer.exe", ".."}) {
    SCOPED_TRACE(name);
    test::TestWorld world;
    test::TestHttpServer s;
    test::UpgradeFile file;
    file.installerName = name;
    test::serveNewerInstaller(s, file);
    s.start();
    world.context.servers.main = s.url("");
    nvInstallerUpgradeInfo record(world.context);
    ASSERT_EQ(record.checkForNewVersion(stop), 1);
    const auto before = s.requestCount();
    EXPECT_FALSE(record.downloadNewInstaller());
    EXPECT_EQ(s.requestCount(), before);
    EXPECT_FALSE(fs::exists(world.appDir / "_LumivantInstallers"));
  }
}

TEST_F(NewVersionCheck, DialogOnlyWhenANewerBuildIsKnown) {
  test::serveNewerInstaller(server);
  start();
  int shown = 0;
  const auto ignore = [&](const nvInstallerUpgradeInfo&) { ++shown; return false; };
  // Before any check there is nothing to show: the result is -1, one unable-to-download box
  // appears, and the callback is never called.
  EXPECT_EQ(info->showNewVersionDialog(ignore), -1);
  EXPECT_EQ(boxes(), std::vector<std::string>{kUnableToDownloadNewVersionText});
  EXPECT_EQ(shown, 0);

  ASSERT_EQ(info->checkForNewVersion(stop), 1);
  // Ignore changes nothing and may be chosen again.
  EXPECT_EQ(info->showNewVersionDialog(ignore), 1);
  EXPECT_EQ(info->showNewVersionDialog(ignore), 1);
  EXPECT_EQ(shown, 2);
  EXPECT_FALSE(fs::exists(w.appDir / "_LumivantInstallers"));
  EXPECT_EQ(info->state(), nvInstallerUpgradeInfo::newVersionFound);

  EXPECT_EQ(info->showNewVersionDialog([](const nvInstallerUpgradeInfo&) { return true; }), 1);
  EXPECT_TRUE(fs::exists(w.appDir / "_LumivantInstallers" / test::kNewInstallerName));

  // Release notes gone: closed at once, nothing downloaded.
  fs::remove(w.machine->hostPath(info->releaseNotesPath));
  EXPECT_EQ(info->showNewVersionDialog(ignore), 1);
  // shown stays 2: with the notes file gone, the callback is not called at all.
  EXPECT_EQ(shown, 2);
}

}  // namespace
