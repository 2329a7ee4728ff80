/*
 * Tests the help cache kept under the application folder. Each HelpWorld starts a local HTTP
 * server that serves a good archive, a broken one or nothing, or it points the record at a closed
 * port instead, and then builds the help record from that address. The tests call ensureHelpFiles
 * or clearHelpFiles and check the start document, whether the downloaded archive remains, how many
 * requests reached the server and which messages were shown. Paths are the host folder with
 * backslash-joined parts appended, as the first test shows.
 */
#include "versions/help_files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "components/component_row.h"
#include "components/wizard_pages.h"
#include "support/child_processes.h"
#include "support/help_fixtures.h"
#include "support/test_http_server.h"

namespace lv {
namespace {

namespace fs = std::filesystem;

// Refused runs a server with nothing at the help path; Gone gives the record a closed port
// instead, so this server counts no requests.
enum class Server { Archive, Broken, Refused, Gone };

// An application folder, a help record pointing at this test's server, and
// what the server holds.
struct HelpWorld : test::TestWorld {
  explicit HelpWorld(Server served) {
    fs::create_directories(appDir);
    context.appPath = appDir.string();
    if (served == Server::Archive) server.serve(test::kHelpArchiveUrlPath, test::helpArchiveBytes(dir.path(), "served"));
    if (served == Server::Broken) server.serve(test::kHelpArchiveUrlPath, "PK\x03\x04 not really a zip");
    server.start();
    context.servers.main =
        served == Server::Gone ? "http://127.0.0.1:" + std::to_string(test::closedPort()) : server.url("");
    // The record is built from the context only after servers.main is set, and the traversal test
    // fills the table again after switching servers.
    table.fill({buildComponentRecord(context, helpFileRow(), sinks)});
  }
  fs::path archive() const { return appDir / "_LumivantInstallData" / "526help.zip"; }
  fs::path start() const { return test::helpStartHostPath(appDir); }
  // Makes the cache look already unpacked: writes a start document, and with leftOverArchive also
  // an archive file beside it.
  void cache(bool leftOverArchive) {
    test::writeFile(start(), "<html>cached</html>");
    if (leftOverArchive) test::writeFile(archive(), "left over");
  }
  // True when any recorded UI prompt carried exactly this text.
  bool told(const std::string& text) const {
    for (const auto& a : ui.asked()) {
      if (a.text == text) return true;
    }
    return false;
  }
  test::TestHttpServer server;
  RowSinks sinks;
  nvInstallManagerBase table;
};

TEST(HelpFiles, PathsFollowTheApplicationFolder) {
  EXPECT_EQ(helpFolder("/srv/app"), "/srv/app\\_LumivantInstallData\\_Help");
  EXPECT_EQ(helpTopicUrl("/srv/app", "DemoProfiles"),
            "/srv/app\\_LumivantInstallData\\_Help\\LumivantVisionSoftware\\index.htm#Page=DemoProfiles");
}

TEST(HelpFiles, EnsureHelpFiles) {
  struct Case {
    const char* what;
    Server served;
    bool cached;
    bool leftOverArchive;
    bool refresh;
    int result;
    const char* startDocument;  // its content afterwards, or nullptr when missing
    bool archiveAfter;
    std::size_t requests;
    const char* message;
  };
  // Results: 1 when the start document ends up present, -2 when nothing could be fetched and
  // nothing is cached, -3 when the fetched archive would not unpack; requests count hits on this
  // server only.
  const Case cases[] = {
      {"served: fetched, unpacked, archive deleted", Server::Archive, false, false, false, 1, "served", false, 1,
       nullptr},
      {"present: nothing fetched", Server::Archive, true, false, false, 1, "cached", false, 0, nullptr},
      {"present with a left-over archive: both kept", Server::Archive, true, true, false, 1, "cached", true, 0,
       nullptr},
      {"server gone, cached: opens offline", Server::Gone, true, false, false, 1, "cached", false, 0, nullptr},
      {"server gone, nothing cached", Server::Gone, false, false, false, -2, nullptr, false, 0, nullptr},
      {"refused by the server", Server::Refused, false, false, false, -2, nullptr, false, 1, nullptr},
      {"corrupt archive: kept for the next try", Server::Broken, false, false, false, -3, nullptr, true, 1,
       kHelpExtractFailed},
      {"refresh: the old files go, new ones come", Server::Archive, true, true, true, 1, "served", false, 1,
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HelpWorld w(c.served);
    if (c.cached) w.cache(c.leftOverArchive);
    bool ignoreAll = false;
    EXPECT_EQ(HelpFiles(w.context, w.table).ensureHelpFiles(c.refresh, &ignoreAll), c.result);
    if (c.startDocument) {
      EXPECT_NE(test::readFile(w.start()).find(c.startDocument), std::string::npos);
    } else {
      EXPECT_FALSE(fs::exists(w.start()));
    }
    // The archive is deleted after a good unpack and kept when corrupt; a left-over one stays
    // unless a refresh replaces everything.
    EXPECT_EQ(fs::exists(w.archive()), c.archiveAfter);
    EXPECT_EQ(w.server.requestCount(), c.requests);
    if (c.message) {
      EXPECT_TRUE(w.told(c.message));
    }
  }
}

// One entry climbs two folders up, so the whole unpack fails with -3 and neither the escaping file
// nor the legitimate start document is written.
TEST(HelpFiles, ArchiveEntriesCannotLeaveTheCache) {
  HelpWorld w(Server::Refused);
  const auto bytes = test::readFile([&] {
    const auto file = w.dir.path() / "evil.zip";
    test::writeZip(file, {test::ZipItem("_Help/LumivantVisionSoftware/index.htm", "<html></html>"),
                          test::ZipItem("../../escaped.htm", "out")});
    return file;
  }());
  test::TestHttpServer evil;
  evil.serve(test::kHelpArchiveUrlPath, bytes);
  evil.start();
  w.context.servers.main = evil.url("");
  w.table.fill({buildComponentRecord(w.context, helpFileRow(), w.sinks)});
  bool ignoreAll = false;
  EXPECT_EQ(HelpFiles(w.context, w.table).ensureHelpFiles(false, &ignoreAll), -3);
  EXPECT_FALSE(fs::exists(w.appDir.parent_path() / "escaped.htm"));
  EXPECT_FALSE(fs::exists(w.start()));
}

// Both forms remove the _Help folder and return 1; the archive survives only when deleteArchive is
// false.
TEST(HelpFiles, ClearHelpFiles) {
  for (bool deleteArchive : {false, true}) {
    SCOPED_TRACE(deleteArchive);
    HelpWorld w(Server::Gone);
    w.cache(true);
    EXPECT_EQ(HelpFiles(w.context, w.table).clearHelpFiles(deleteArchive), 1);
    EXPECT_FALSE(fs::exists(w.appDir / "_LumivantInstallData" / "_Help"));
    EXPECT_EQ(fs::exists(w.archive()), !deleteArchive);
  }
}

// A help folder that cannot be removed: a refresh fails with the message
// rather than going on with the old files. A child without root, since
// permission bits do not stop root.
TEST(HelpFiles, AnUndeletableFolderFailsTheRefresh) {
  HelpWorld w(Server::Archive);
  w.cache(false);
  // Whatever the umask and the temporary folder gave them, the child may
  // reach the folders and only their owner may change them.
  for (fs::path p = w.start().parent_path(); p != w.dir.path().parent_path(); p = p.parent_path()) {
    // Applied from the start document's folder up to and including the temporary folder: others
    // may read and enter each one, and only the owner may write.
    fs::permissions(p, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                           fs::perms::others_read | fs::perms::others_exec);
  }
  const pid_t child = test::forkChild([&] {
    // Exit code 2 means the child could not change user, which keeps it apart from 1, a wrong
    // result.
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) return 2;
    bool ignoreAll = false;
    const int result = HelpFiles(w.context, w.table).ensureHelpFiles(true, &ignoreAll);
    // A refresh whose delete fails returns -1 and tells kHelpDeleteFailed.
    return result == -1 && w.told(kHelpDeleteFailed) ? 0 : 1;
  });
  EXPECT_EQ(test::waitForChild(child), 0);
  // The parent sees the old start document still there and no request made.
  EXPECT_TRUE(fs::exists(w.start()));
  EXPECT_EQ(w.server.requestCount(), 0u);
}

}  // namespace
}  // namespace lv
