#include <gtest/gtest.h>

#include <random>

#include "core/start_up.h"
#include "engine/http_download.h"
#include "support/test_support.h"
#include "support/test_http_server.h"

using namespace lv;

// A download killed at any moment never leaves a truncated file under its
// target name: the target, and the backup made from it, are whole or absent.
TEST(DownloadKill, AKilledDownloadNeverLeavesATruncatedTarget) {
  test::TestWorld w;
  test::TestHttpServer server;
  const std::string body = test::patternBody(4 * 1024 * 1024);
  server.servePaced("/big.bin", body, 32 * 1024, std::chrono::milliseconds(1));
  server.start();
  platform::Files& files = w.context.files();
  const std::string folder = "C:\\Downloads";
  ASSERT_TRUE(files.createDirectories(folder));
  const DownloadPaths paths = downloadPathsFor(folder, "big.bin");
  const std::vector<std::string> args{"--machine", w.machineDir.string(), folder, "big.bin", server.url("/big.bin")};
  const auto wholeOrAbsent = [&](const std::string& path) {
    std::string content;
    return !fileExists(files, path) || (files.readFile(path, content) && content == body);
  };

  std::mt19937 random(20250826);
  int interrupted = 0;
  for (int round = 0; round < 12; ++round) {
    SCOPED_TRACE(round);
    const std::size_t before = server.bytesSent();
    // Mostly somewhere in the first half of the body, now and then near its end.
    const std::size_t killAt = before + random() % (round % 4 == 3 ? body.size() : body.size() / 2);
    test::ChildProcess child(LV_BIN_DIR "/lvfetch", args);
    test::waitFor([&] { return server.bytesSent() >= killAt || !child.running(); });
    child.kill();
    EXPECT_TRUE(wholeOrAbsent(paths.target));
    EXPECT_TRUE(wholeOrAbsent(paths.backup));
    if (!fileExists(files, paths.target)) ++interrupted;
  }
  EXPECT_GT(interrupted, 0);

  test::ChildProcess finish(LV_BIN_DIR "/lvfetch", args);
  EXPECT_EQ(finish.waitExit(std::chrono::seconds(30)), 0);
  std::string content;
  ASSERT_TRUE(files.readFile(paths.target, content));
  EXPECT_TRUE(content == body);
}

// Two installers fetching the same file at once (two copies in one folder):
// the second waits for the first's temporary file instead of truncating it,
// and each moves into place only a file it wrote whole.
TEST(DownloadKill, TwoProcessesFetchingOneFileNeverMixTheirBytes) {
  test::TestWorld w;
  test::TestHttpServer server;
  const std::string body = test::patternBody(2 * 1024 * 1024);
  server.servePaced("/big.bin", body, 32 * 1024, std::chrono::milliseconds(2));
  server.start();
  platform::Files& files = w.context.files();
  const std::string folder = "C:\\Downloads";
  ASSERT_TRUE(files.createDirectories(folder));
  const std::vector<std::string> args{"--machine", w.machineDir.string(), folder, "big.bin", server.url("/big.bin")};

  test::ChildProcess first(LV_BIN_DIR "/lvfetch", args);
  ASSERT_TRUE(test::waitFor([&] { return server.bytesSent() >= body.size() / 4; }));
  test::ChildProcess second(LV_BIN_DIR "/lvfetch", args);
  EXPECT_EQ(first.waitExit(std::chrono::seconds(30)), 0);
  EXPECT_EQ(second.waitExit(std::chrono::seconds(30)), 0);
  const DownloadPaths paths = downloadPathsFor(folder, "big.bin");
  std::string content;
  ASSERT_TRUE(files.readFile(paths.target, content));
  EXPECT_TRUE(content == body);
  EXPECT_FALSE(fileExists(files, paths.temporary));
}
