#include <gtest/gtest.h>

#include "cli/command_line.h"
#include "core/download_server.h"

using lv::cli::parseCommandLine;

TEST(CommandLine, GlobalOptionsAndQtOptions) {
  auto cl = parseCommandLine({"--machine", "/m", "--server=http://127.0.0.1:8080/", "-platform", "vnc:size=1024x768",
                              "--server2", "http://h2"});
  EXPECT_TRUE(cl.error.empty()) << cl.error;
  EXPECT_EQ(cl.machine, "/m");
  EXPECT_EQ(cl.server, "http://127.0.0.1:8080/");
  EXPECT_EQ(cl.server2, "http://h2");
  EXPECT_TRUE(cl.command.empty());
}

TEST(CommandLine, BadWordsAreReported) {
  EXPECT_FALSE(parseCommandLine({"--machine"}).error.empty());
  EXPECT_FALSE(parseCommandLine({"--frobnicate"}).error.empty());
  EXPECT_FALSE(parseCommandLine({"frobnicate"}).error.empty());
  EXPECT_TRUE(parseCommandLine({"--help"}).help);
  EXPECT_TRUE(parseCommandLine({"--version"}).version);
}

TEST(DownloadServer, BaseUrlsFromOptionsEnvironmentOrDefaults) {
  ::unsetenv("LUMIVANT_SERVER");
  ::unsetenv("LUMIVANT_SERVER2");
  auto d = lv::download_server::resolveServerUrls("", "");
  EXPECT_EQ(d.main, lv::download_server::kDefaultMainServer);
  ::setenv("LUMIVANT_SERVER", "http://127.0.0.1:1234/", 1);
  EXPECT_EQ(lv::download_server::resolveServerUrls("", "").main, "http://127.0.0.1:1234");
  EXPECT_EQ(lv::download_server::resolveServerUrls("http://127.0.0.1:5", "").main, "http://127.0.0.1:5");
  ::unsetenv("LUMIVANT_SERVER");
}
