/*
 * Starts the test support's repository service over a temporary tree and checks it from outside,
 * both with an HTTP client and with the installer's own downloadFile. ServedTree lays out the two
 * host folders the service serves, main and second, and puts a secret file beside them that only a
 * symbolic link inside main points at. The tests cover plain gets with their length, byte ranges
 * judged against the ETag and Last-Modified sent back in If-Range, resuming from a kept part and
 * its record, 404 for folders, links, missing files and paths outside a host's tree, and a clean
 * exit on SIGINT and SIGTERM. The last test serves a generated tree with python's http.server
 * instead and downloads every row the wizard pages name.
 */
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>

#include <atomic>
#include <filesystem>
#include <regex>

#include "components/wizard_pages.h"
#include "engine/http_download.h"
#include "engine/partial_download.h"
#include "support/program_fixtures.h"
#include "support/repository_fixtures.h"
#include "support/test_http_server.h"

namespace fs = std::filesystem;
using namespace lv;

namespace {

// A tree of both hosts, with a file outside it that nothing may reach.
struct ServedTree {
  test::TempDir dir;
  // Default member initializers run in declaration order, so dir must stay declared first: folder
  // and every file written below build on dir.path().
  fs::path folder = dir.path() / "repository";
  // 150 * 1024 = 153600 bytes. The Content-Length, Content-Range and resume-record checks below
  // all use this total.
  std::string body = test::patternBody(150 * 1024);
  ServedTree() {
    // The spaces and parentheses in these names make every request exercise the server's
    // percent-decoding of the path.
    test::writeFile(folder / "main" / "lumivant" / "files" / "python 26" / "numpy (1.6).exe", body);
    test::writeFile(folder / "second" / "files" / "bionic.zip", "second host");
    // secret.txt lies beside repository, outside both host folders. The link below is the only way
    // into it from the served tree.
    test::writeFile(dir.path() / "secret.txt", "secret");
    fs::create_symlink(dir.path() / "secret.txt", folder / "main" / "link.txt");
  }
};

}  // namespace

TEST(RepositoryServer, ServesFilesOfBothHostsWithTheirLength) {
  ServedTree t;
  test::RepositoryService service(t.folder);
  httplib::Client main(service.mainUrl());
  // Each %20 stands for a space, so this names main/lumivant/files/python 26/numpy (1.6).exe. The
  // main host's root is the main folder.
  auto got = main.Get("/lumivant/files/python%2026/numpy%20(1.6).exe");
  ASSERT_TRUE(got);
  EXPECT_EQ(got->status, 200);
  EXPECT_EQ(got->get_header_value("Content-Length"), std::to_string(t.body.size()));
  // Using EXPECT_TRUE on == means a failure does not print both 153600-byte bodies.
  EXPECT_TRUE(got->body == t.body);
  // The second host serves the second folder at its own root.
  auto second = httplib::Client(service.secondUrl()).Get("/files/bionic.zip");
  ASSERT_TRUE(second);
  EXPECT_EQ(second->body, "second host");

  // The installer's own download, which writes the blanks as it was given them.
  test::TestWorld w;
  std::atomic<bool> abort{false};
  EXPECT_EQ(downloadFile(w.context, w.appDir.string(), "numpy.exe", abort,
                         service.mainUrl() + "/lumivant/files/python 26/numpy (1.6).exe"),
            kDownloadSucceeded);
  EXPECT_TRUE(test::readFile(w.appDir / "numpy.exe") == t.body);
}

// A range of a file comes as 206 with the file's validators; If-Range that
// names an older copy gets the whole file; and the installer's download
// goes on from a kept part, or starts over once the file changed.
TEST(RepositoryServer, AnswersRangesOfTheFileAsItIsNow) {
  ServedTree t;
  test::RepositoryService service(t.folder);
  const std::string path = "/lumivant/files/python%2026/numpy%20(1.6).exe";
  httplib::Client main(service.mainUrl());
  // This first whole answer supplies the validators that the cases below send back in If-Range.
  const auto whole = main.Get(path);
  ASSERT_TRUE(whole);
  const std::string etag = whole->get_header_value("ETag");
  const std::string date = whole->get_header_value("Last-Modified");
  EXPECT_TRUE(etag.starts_with('"') && etag.ends_with('"')) << etag;
  EXPECT_TRUE(date.ends_with(" GMT")) << date;
  struct Case {
    const char* name;
    std::string ifRange;  // empty: none
    int status;
    std::size_t from;
  };
  // Range bytes=100000- of 153600 bytes leaves 53600 bytes. A 206 body is therefore
  // t.body.substr(100000), while a 200 body, with from 0, is the whole file.
  const Case cases[] = {
      {"no If-Range", "", 206, 100000},
      {"same ETag", etag, 206, 100000},
      {"same date", date, 206, 100000},
      {"older ETag", "\"0-0\"", 200, 0},
      {"weak ETag", "W/" + etag, 200, 0},
      {"older date", "Sun, 01 Jan 2012 00:00:00 GMT", 200, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    httplib::Headers headers{{"Range", "bytes=100000-"}};
    // An empty ifRange sends a plain Range request with no If-Range header.
    if (!c.ifRange.empty()) headers.emplace("If-Range", c.ifRange);
    const auto got = main.Get(path, headers);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->status, c.status);
    // Whatever the status, the answer carries the file's current ETag.
    EXPECT_EQ(got->get_header_value("ETag"), etag);
    EXPECT_TRUE(got->body == t.body.substr(c.from));
    if (c.status == 206) {
      // The last byte is 153600 - 1 = 153599, and the total length follows the slash.
      EXPECT_EQ(got->get_header_value("Content-Range"), "bytes 100000-153599/153600");
    }
  }

  test::TestWorld w;
  std::atomic<bool> abort{false};
  const std::string url = service.mainUrl() + "/lumivant/files/python 26/numpy (1.6).exe";
  // The kept part is named after the target with tmp appended, and its record with tmp.resume. The
  // record holds the URL, the validators of the first answer and the total 153600, as if an
  // earlier download had stopped at byte 100000.
  const auto leaveKeptPart = [&] {
    test::writeFile(w.appDir / "numpy.exetmp", t.body.substr(0, 100000));
    test::writeFile(w.appDir / "numpy.exetmp.resume", partialRecordText({url, etag, date, 153600}));
  };
  leaveKeptPart();
  // The record still matches the file, so the download carries on from byte 100000 and the joined
  // result equals the whole body.
  ASSERT_EQ(downloadFile(w.context, w.appDir.string(), "numpy.exe", abort, url), kDownloadSucceeded);
  EXPECT_TRUE(test::readFile(w.appDir / "numpy.exe") == t.body);
  // Changed on the server since: the kept part is of no use.
  leaveKeptPart();
  std::string changed = t.body;
  // Flipping bit 0x20 of byte 10 keeps the length at 153600 but changes the content the server now
  // serves.
  changed[10] ^= 0x20;
  test::writeFile(t.folder / "main" / "lumivant" / "files" / "python 26" / "numpy (1.6).exe", changed);
  ASSERT_EQ(downloadFile(w.context, w.appDir.string(), "numpy.exe", abort, url), kDownloadSucceeded);
  EXPECT_TRUE(test::readFile(w.appDir / "numpy.exe") == changed);
  // After the restart, both the kept part and its record are gone.
  EXPECT_FALSE(fs::exists(w.appDir / "numpy.exetmp"));
  EXPECT_FALSE(fs::exists(w.appDir / "numpy.exetmp.resume"));
}

TEST(RepositoryServer, AnswersNotFoundForWhatIsNoFileOfItsTree) {
  ServedTree t;
  test::RepositoryService service(t.folder);
  httplib::Client main(service.mainUrl());
  // The paths cover parent segments plain and percent-encoded in either case, an encoded slash, a
  // folder with and without its slash, a link out of the tree, a missing file, the second host's
  // path asked of main, and backslashes as separators.
  for (const char* path : {"/lumivant/../../secret.txt", "/lumivant/%2e%2e/%2E%2E/secret.txt", "/..%2fsecret.txt",
                           "/lumivant/files/", "/lumivant", "/link.txt", "/missing.exe", "/files/bionic.zip",
                           "/lumivant\\files\\python 26\\numpy (1.6).exe"}) {
    SCOPED_TRACE(path);
    auto got = main.Get(path);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->status, 404);
    EXPECT_EQ(got->body.find("secret"), std::string::npos);
  }
  // Only reads are answered: a POST to an existing file must not succeed.
  auto post = main.Post("/lumivant/files/python%2026/numpy%20(1.6).exe", "x", "text/plain");
  ASSERT_TRUE(post);
  EXPECT_NE(post->status, 200);
}

TEST(RepositoryServer, EndsCleanlyOnInterruptAndTermination) {
  // Each round builds a fresh tree and service, so the second signal meets a running server.
  for (int number : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(number);
    ServedTree t;
    test::RepositoryService service(t.folder, {"--log"});
    // This request proves the server is up and puts one line in its log. link.txt answers 404
    // because it leads out of the tree.
    ASSERT_TRUE(httplib::Client(service.mainUrl()).Get("/link.txt"));
    service.process().signal(number);
    EXPECT_EQ(service.process().waitExit(std::chrono::seconds(10)), 0);
    EXPECT_NE(service.output().find("main: GET /link.txt 404"), std::string::npos) << service.output();
    // Once the process has ended, the client gets no result at all.
    EXPECT_FALSE(httplib::Client(service.mainUrl()).Get("/link.txt"));
  }
}

// The generated tree needs nothing of lvrepo: python's static server serves
// every file the pages' rows name.
TEST(RepositoryServer, PythonsStaticServerServesTheGeneratedTree) {
  if (!fs::exists("/usr/bin/python3")) GTEST_SKIP() << "python3 is not installed";
  test::TempDir dir;
  const fs::path folder = dir.path() / "repository";
  std::string error;
  ASSERT_TRUE(vendor::RepositoryGenerator(test::repositoryOptions(folder, "http://127.0.0.1:9")).generate(error))
      << error;
  std::vector<std::unique_ptr<test::ChildProcess>> servers;
  std::vector<std::string> urls;
  for (const char* host : {"main", "second"}) {
    const fs::path out = dir.path() / (std::string(host) + ".out");
    // Port 0 lets the system pick a free port. -u keeps python's output unbuffered, so the line
    // naming the port reaches the .out file while the server runs.
    servers.push_back(std::make_unique<test::ChildProcess>(
        "/usr/bin/python3",
        std::vector<std::string>{"-u", "-m", "http.server", "0", "--bind", "127.0.0.1", "--directory",
                                 (folder / host).string()},
        std::vector<std::string>{}, out));
    std::string port;
    const std::regex serving(R"(port (\d+))");
    ASSERT_TRUE(test::waitFor([&] {
      // The match points into the text read here: the port is copied out
      // before the text goes.
      const std::string text = test::readFile(out);
      std::smatch found;
      if (!std::regex_search(text, found, serving)) return false;
      port = found[1].str();
      return true;
    })) << test::readFile(out);
    urls.push_back("http://127.0.0.1:" + port);
  }
  test::TestWorld w;
  // Pointing the context's servers at the two python servers sends every row's downloadUrl to
  // them.
  w.context.servers = {urls[0], urls[1]};
  std::atomic<bool> abort{false};
  int fetched = 0;
  for (const auto& page : wizardPages()) {
    for (const auto& row : page.rows) {
      std::vector<RowSinks> sinks(1);
      const ComponentRecord record = buildComponentRecord(w.context, row, sinks[0]);
      SCOPED_TRACE(record.downloadUrl);
      // Each download gets its own numbered name, so no row overwrites another row's file.
      const std::string name = std::to_string(++fetched);
      // A kept part with a record: python's server ignores the range asked
      // for and sends the whole, so the download starts over.
      if (fetched == 1) {
        test::writeFile(w.appDir / (name + "tmp"), "kept part");
        test::writeFile(w.appDir / (name + "tmp.resume"),
                        partialRecordText({record.downloadUrl, "", "Sun, 01 Jan 2012 00:00:00 GMT", -1}));
      }
      ASSERT_EQ(downloadFile(w.context, w.appDir.string(), name, abort, record.downloadUrl), kDownloadSucceeded);
      // Each file must equal the one the generator wrote for that row, so the first row's stale
      // kept part must not survive in it.
      EXPECT_TRUE(test::readFile(w.appDir / name) == test::readFile(vendor::RepositoryGenerator::rowFile(folder, row)));
    }
  }
}
