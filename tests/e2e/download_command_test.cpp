/*
 * Drives the installer's download command from a copied installer against local HTTP test servers.
 * Installation puts "download" before each command's words and maps file names to the cache folder
 * beside the installer. The tests cover fetching into the cache and skipping files already there,
 * one message per failure kind, ignore-all, bounded scripted retries, how short progress stays
 * when stderr is a file, usage errors, a folder that cannot be written, and resuming a killed
 * download. Each test checks the exit status, the stderr text and the cached files.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "platform/text.h"
#include "support/child_processes.h"
#include "support/installer_copy.h"
#include "support/test_http_server.h"
#include "support/test_support.h"

namespace fs = std::filesystem;
using namespace lv;

namespace {

// The server path the Python components are served under; each file's name is appended to it.
constexpr const char* kPython = "/lumivant/files/python 26/";

struct Installation : test::InstallerCopy {
  test::ToolRun run(const std::string& server, std::vector<std::string> args) {
    args.insert(args.begin(), "download");
    return InstallerCopy::run(server, std::move(args));
  }
  fs::path cached(const std::string& file) { return app / "_LumivantInstallData" / "Extensions" / "Python2D" / file; }
};

}  // namespace

TEST(DownloadCommand, FetchesNamedComponentsIntoTheCache) {
  Installation inst;
  test::TestHttpServer server;
  // A 250 KB body (256000 bytes), large enough to produce progress reports.
  server.serve(std::string(kPython) + "python-2.6.6.msi", test::patternBody(250 * 1024));
  server.serve(std::string(kPython) + "pywin32-216.win32-py2.6.exe", "pywin32");
  server.start();
  // Component names match regardless of case.
  auto run = inst.run(server.url(""), {"PYTHON 2.6.6", "pywin32-216.win32-py2.6"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(fs::file_size(inst.cached("python-2.6.6.msi")), 250u * 1024);
  EXPECT_EQ(test::readFile(inst.cached("pywin32-216.win32-py2.6.exe")), "pywin32");
  EXPECT_NE(run.err.find("Downloading component 1 of 2: Python 2.6.6"), std::string::npos) << run.err;
  // The bar ends where the download did, whatever reports were passed over.
  EXPECT_NE(run.err.find("Downloaded 200 KB from 250 KB, 80%"), std::string::npos) << run.err;
  // The closing message names the data folder beside the installer copy.
  EXPECT_NE(run.err.find("Successfully downloaded the files.\nDownload directory - " + inst.app.string() +
                         "/_LumivantInstallData"),
            std::string::npos);
  // Present files are not fetched again.
  const auto before = server.requestCount();
  // An unchanged request count shows that the file already in the cache was not fetched again.
  EXPECT_EQ(inst.run(server.url(""), {"python 2.6.6"}).status, 0);
  EXPECT_EQ(server.requestCount(), before);
}

TEST(DownloadCommand, EachFailureKindIsReportedAndFailsTheRun) {
  Installation inst;
  test::TestHttpServer server;
  const std::string msi = std::string(kPython) + "python-2.6.6.msi";
  struct Case {
    const char* what;
    std::function<void(test::TestHttpServer&)> setup;
    // An empty serverUrl means the case's own test server is used.
    std::string serverUrl;  // empty: the test server
    const char* message;
  } cases[] = {
      {"not found", [](test::TestHttpServer&) {}, "", "Error. Unable to download file - Server responded with HTTP error - 404"},
      {"redirect",
       [&](test::TestHttpServer& s) {
         // The redirect is reported as an error, so the download does not go on to the other
         // address.
         s.routes().Get(msi, [](const httplib::Request&, httplib::Response& res) {
           res.status = 302;
           res.set_header("Location", "http://127.0.0.1:9/elsewhere");
         });
       },
       "", "Error. Unable to download file - Error - Server Redirection"},
      {"login the user cancels",
       [&](test::TestHttpServer& s) {
         s.routes().Get(msi, [](const httplib::Request&, httplib::Response& res) {
           res.status = 401;
           res.set_header("WWW-Authenticate", "Basic realm=\"files\"");
         });
       },
       "", "Error. Unable to download file - Error - Login rejected by the server"},
      {"body cut short", [&](test::TestHttpServer& s) { s.serveCutShort(msi, test::patternBody(50000), 20000); }, "",
       "Error. Unable to download file - "},
      {"closed port", [](test::TestHttpServer&) {}, "http://127.0.0.1:" + std::to_string(test::closedPort()),
       "Error. Unable to download file - A connection with the server could not be established"},
      {"https", [](test::TestHttpServer&) {}, "https://127.0.0.1:9",
       "Error. Unable to download file - Error - Server does not provide HTTP service"},
  };
  // Each case gets a fresh server; with --on-failure quit the run stops at the first failure and
  // exits 1.
  for (const auto& c : cases) {
    test::TestHttpServer s;
    c.setup(s);
    s.start();
    auto run = inst.run(c.serverUrl.empty() ? s.url("") : c.serverUrl, {"Python 2.6.6", "--on-failure", "quit"});
    EXPECT_EQ(run.status, 1) << c.what;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << c.what << "\n" << run.err;
    EXPECT_NE(run.err.find("Error - Unable to download the component 'python-2.6.6.msi'"), std::string::npos)
        << c.what;
    // A failed download leaves no file under the final cache name.
    EXPECT_FALSE(fs::exists(inst.cached("python-2.6.6.msi"))) << c.what;
  }
}

TEST(DownloadCommand, IgnoreAllGoesOnAndStillFails) {
  Installation inst;
  test::TestHttpServer server;
  server.serve(std::string(kPython) + "pyserial-py3k-2.5-rc1.win32.exe", "pyserial");
  server.start();
  // Only pyserial is served, so two of the three components fail.
  auto run = inst.run(server.url(""), {"Python 2.6.6", "pywin32-216.win32-py2.6", "pyserial-py3k-2.5-rc1.win32",
                                       "--on-failure", "ignore-all"});
  EXPECT_EQ(run.status, 1);
  // One question, then the later failure passes silently.
  size_t questions = 0;
  // Counts every occurrence of the failure question; the position moves one past each match.
  for (size_t at = 0; (at = run.err.find("Error - Unable to download the component", at)) != std::string::npos; ++at) {
    ++questions;
  }
  // ignore-all is chosen at the first failure's question, so the second failure asks nothing and
  // shows up only as a "Not downloaded" line.
  EXPECT_EQ(questions, 1u);
  EXPECT_EQ(test::readFile(inst.cached("pyserial-py3k-2.5-rc1.win32.exe")), "pyserial");
  EXPECT_NE(run.err.find("Not downloaded: pywin32-216.win32-py2.6"), std::string::npos);
  // The closing message names what is missing instead of claiming success.
  EXPECT_NE(run.err.find("Error - 2 of 3 files could not be downloaded:\n  python-2.6.6.msi\n"
                         "  pywin32-216.win32-py2.6.exe\nDownload directory - " +
                         inst.app.string() + "/_LumivantInstallData"),
            std::string::npos)
      << run.err;
  // One component arrived, yet the run still exits 1 and never reports success.
  EXPECT_EQ(run.err.find("Successfully downloaded"), std::string::npos);
}

// A scripted retry of a download that always fails ends instead of looping.
TEST(DownloadCommand, ScriptedRetriesEnd) {
  Installation inst;
  test::TestHttpServer server;  // serves nothing: 404
  server.start();
  auto run = inst.run(server.url(""), {"Python 2.6.6", "--answer", "download-failure=retry", "--retries", "2"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("> retry 2 of 2 in 2 s"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("> quit (retried 2 times)"), std::string::npos) << run.err;
  // One first attempt plus the two scripted retries makes three requests before the run quits.
  EXPECT_EQ(server.requestCount(), 3u);
}

// Into a file, a long download leaves a line per tenth of it at most.
TEST(DownloadCommand, ProgressIntoAFileStaysShort) {
  Installation inst;
  test::TestHttpServer server;
  // 10 MiB is 10240 KB, the total in each counter line, sent in 160 pieces of 64 KB.
  const std::size_t size = 10 * 1024 * 1024, piece = 64 * 1024;
  // Paced, so that the download lasts long enough to report many times.
  server.servePaced(std::string(kPython) + "python-2.6.6.msi", std::string(size, 'x'), piece,
                    std::chrono::milliseconds(8));
  server.start();
  auto run = inst.run(server.url(""), {"Python 2.6.6"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(fs::file_size(inst.cached("python-2.6.6.msi")), size);
  int lines = 0, counters = 0;
  for (const std::string& l : split(run.err, '\n')) {
    if (l.find("Python 2.6.6 - ") == std::string::npos) continue;
    ++lines;
    if (l.find(" KB from 10240 KB, ") != std::string::npos) ++counters;
  }
  // At most one counter line per tenth; the line limit allows two lines beyond the ten counters.
  EXPECT_GE(counters, 1) << run.err;
  EXPECT_LE(counters, 10) << run.err;
  EXPECT_LE(lines, 12) << run.err;
}

TEST(DownloadCommand, BadWords) {
  Installation inst;
  // Each usage error exits 2: no names, --all together with a name, an unknown name, an unknown
  // --on-failure value.
  EXPECT_EQ(inst.run("http://127.0.0.1:9", {}).status, 2);
  EXPECT_EQ(inst.run("http://127.0.0.1:9", {"--all", "Python 2.6.6"}).status, 2);
  auto unknown = inst.run("http://127.0.0.1:9", {"Pithon"});
  EXPECT_EQ(unknown.status, 2);
  EXPECT_NE(unknown.err.find("download: unknown component 'Pithon'."), std::string::npos);
  EXPECT_EQ(inst.run("http://127.0.0.1:9", {"Python 2.6.6", "--on-failure", "maybe"}).status, 2);
}

// The cache lives beside the installer: when that folder cannot be written
// (here: a user who is not root, the folder root's), the commands that
// download say so and name it, before asking any server.
TEST(DownloadCommand, AFolderThatCannotBeWrittenIsNamed) {
  // The unwritable-folder case needs the run to drop root, which needs setpriv.
  if (!test::InstallerCopy::canDropRoot()) GTEST_SKIP() << "setpriv is needed to drop root";
  test::InstallerCopy inst;
  for (const std::vector<std::string>& command :
       std::vector<std::vector<std::string>>{{"download", "Python 2.6.6"}, {"install", "Python 2.6.6"}}) {
    // Both the download and install commands must fail with status 1 and name the folder.
    auto run = inst.runAsNobody("http://127.0.0.1:9", command);
    EXPECT_EQ(run.status, 1) << command[0] << run.err;
    EXPECT_NE(run.err.find("Error - the folder " + inst.app.string() + " cannot be written"), std::string::npos)
        << run.err;
  }
}

// A download killed half-way (the installer gone at once, as by a power cut
// or kill -9) is finished by the next run from where it stopped; the run's
// log says from where and how much more it fetched.
TEST(DownloadCommand, AKilledDownloadFinishesFromWhereItStoppedOnTheNextRun) {
  Installation inst;
  test::TestHttpServer server;
  const std::string body = test::patternBody(4 * 1024 * 1024);
  // 4 MiB in 32 KB pieces every 2 ms, so the download lasts long enough to be killed part-way.
  server.servePaced(std::string(kPython) + "python-2.6.6.msi", body, 32 * 1024, std::chrono::milliseconds(2));
  server.start();
  const auto args = [&](const std::string& log) {
    return std::vector<std::string>{"--machine", inst.machine.string(), "--server", server.url(""), "--log", log,
                                    "download", "Python 2.6.6"};
  };
  // The partial download is written under the name with "tmp" appended until it is complete.
  const fs::path temporary = inst.cached("python-2.6.6.msitmp");
  {
    test::ChildProcess first(inst.exe.string(), args((inst.dir.path() / "first.log").string()), {},
                             inst.dir.path() / "first.out");
    ASSERT_TRUE(test::waitFor([&] {
      std::error_code ec;
      // file_size with an error code returns its maximum value on failure, so the code is tested
      // too. The kill waits until half the body is sent and the partial file holds data.
      return server.bytesSent() >= body.size() / 2 && fs::file_size(temporary, ec) > 0 && !ec;
    }));
    // The child is killed at once; leaving the block ends it before the second run starts.
    first.kill();
  }
  // The bytes kept on disk are where the second run must resume: with 2500000 kept, the log shows
  // ", 1694304 bytes, " and "resumed from 2500000".
  const auto kept = fs::file_size(temporary);
  const fs::path log = inst.dir.path() / "second.log";
  auto second = test::runProgram(inst.exe.string(), args(log.string()), inst.dir.path());
  ASSERT_EQ(second.status, 0) << second.err;
  // EXPECT_TRUE keeps a failure from printing both 4 MiB strings, as EXPECT_EQ would.
  EXPECT_TRUE(test::readFile(inst.cached("python-2.6.6.msi")) == body);
  // A completed resume leaves no partial file behind.
  EXPECT_FALSE(fs::exists(temporary));
  const std::string text = test::readFile(log);
  EXPECT_NE(text.find(format(", %zu bytes, ", body.size() - kept)), std::string::npos) << text;
  EXPECT_NE(text.find(format(" s, resumed from %zu: completed", kept)), std::string::npos) << text;
}
