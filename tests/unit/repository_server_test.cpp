#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>

#include <atomic>
#include <filesystem>
#include <regex>

#include "components/wizard_pages.h"
#include "engine/http_download.h"
#include "support/program_fixtures.h"
#include "support/repository_fixtures.h"
#include "support/test_http_server.h"

namespace fs = std::filesystem;
using namespace lv;

namespace {

// A tree of both hosts, with a file outside it that nothing may reach.
struct ServedTree {
  test::TempDir dir;
  fs::path folder = dir.path() / "repository";
  std::string body = test::patternBody(150 * 1024);
  ServedTree() {
    test::writeFile(folder / "main" / "lumivant" / "files" / "python 26" / "numpy (1.6).exe", body);
    test::writeFile(folder / "second" / "files" / "bionic.zip", "second host");
    test::writeFile(dir.path() / "secret.txt", "secret");
    fs::create_symlink(dir.path() / "secret.txt", folder / "main" / "link.txt");
  }
};

}  // namespace

TEST(RepositoryServer, ServesFilesOfBothHostsWithTheirLength) {
  ServedTree t;
  test::RepositoryService service(t.folder);
  httplib::Client main(service.mainUrl());
  auto got = main.Get("/lumivant/files/python%2026/numpy%20(1.6).exe");
  ASSERT_TRUE(got);
  EXPECT_EQ(got->status, 200);
  EXPECT_EQ(got->get_header_value("Content-Length"), std::to_string(t.body.size()));
  EXPECT_TRUE(got->body == t.body);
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

TEST(RepositoryServer, AnswersNotFoundForWhatIsNoFileOfItsTree) {
  ServedTree t;
  test::RepositoryService service(t.folder);
  httplib::Client main(service.mainUrl());
  for (const char* path : {"/lumivant/../../secret.txt", "/lumivant/%2e%2e/%2E%2E/secret.txt", "/..%2fsecret.txt",
                           "/lumivant/files/", "/lumivant", "/link.txt", "/missing.exe", "/files/bionic.zip",
                           "/lumivant\\files\\python 26\\numpy (1.6).exe"}) {
    SCOPED_TRACE(path);
    auto got = main.Get(path);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->status, 404);
    EXPECT_EQ(got->body.find("secret"), std::string::npos);
  }
  auto post = main.Post("/lumivant/files/python%2026/numpy%20(1.6).exe", "x", "text/plain");
  ASSERT_TRUE(post);
  EXPECT_NE(post->status, 200);
}

TEST(RepositoryServer, EndsCleanlyOnInterruptAndTermination) {
  for (int number : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(number);
    ServedTree t;
    test::RepositoryService service(t.folder, {"--log"});
    ASSERT_TRUE(httplib::Client(service.mainUrl()).Get("/link.txt"));
    service.process().signal(number);
    EXPECT_EQ(service.process().waitExit(std::chrono::seconds(10)), 0);
    EXPECT_NE(service.output().find("main: GET /link.txt 404"), std::string::npos) << service.output();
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
  w.context.servers = {urls[0], urls[1]};
  std::atomic<bool> abort{false};
  int fetched = 0;
  for (const auto& page : wizardPages()) {
    for (const auto& row : page.rows) {
      std::vector<RowSinks> sinks(1);
      const ComponentRecord record = buildComponentRecord(w.context, row, sinks[0]);
      SCOPED_TRACE(record.downloadUrl);
      const std::string name = std::to_string(++fetched);
      ASSERT_EQ(downloadFile(w.context, w.appDir.string(), name, abort, record.downloadUrl), kDownloadSucceeded);
      EXPECT_TRUE(test::readFile(w.appDir / name) == test::readFile(vendor::RepositoryGenerator::rowFile(folder, row)));
    }
  }
}
