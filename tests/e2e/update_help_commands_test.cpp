// `check-update [--download [--to DIR]]` and `help [PAGE] [--refresh]`: the
// generated repository's newer build fetched where it is asked for, the help
// topic as a file URL, and the failures each told with its own exit status.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "cli/help_command.h"
#include "core/installer_constants.h"
#include "platform/version_resource.h"
#include "support/help_fixtures.h"
#include "support/installer_copy.h"
#include "support/new_version_fixtures.h"
#include "support/repository_fixtures.h"
#include "support/test_http_server.h"
#include "vendor_world/vendor_documents.h"

namespace fs = std::filesystem;
using namespace lv;

namespace {

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The start document's host path from the URL help printed, and its fragment.
struct HelpUrl {
  fs::path file;
  std::string fragment;
};
HelpUrl parseHelpUrl(std::string out) {
  if (!out.empty() && out.back() == '\n') out.pop_back();
  const std::string prefix = "file://";
  if (out.rfind(prefix, 0) != 0) return {};
  const auto hash = out.find('#');
  const std::string encoded = out.substr(prefix.size(), hash - prefix.size());
  std::string path;
  for (std::size_t i = 0; i < encoded.size(); ++i) {
    if (encoded[i] == '%' && i + 2 < encoded.size()) {
      path += static_cast<char>(std::stoi(encoded.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      path += encoded[i];
    }
  }
  return {path, hash == std::string::npos ? "" : out.substr(hash + 1)};
}

}  // namespace

// The whole way a user goes with the generated repository: told of the newer
// build, fetched beside the installer, into a host folder and into a folder
// of the machine; the help of a page opened in a browser.
TEST(UpdateHelpCommands, TheGeneratedRepositorysNewerBuildAndHelp) {
  test::ServedRepository served;
  test::InstallerCopy inst;
  const std::string server = served.service.mainUrl();
  const auto newerVersion = [](const fs::path& file) {
    const auto version = platform::readFileVersion(file);
    return version ? version->text() : std::string("none");
  };

  const test::ToolRun check = inst.run(server, {"check-update"});
  EXPECT_EQ(check.status, 0) << check.err;
  EXPECT_EQ(check.out.rfind(std::string("New Installer Version 9.3.0.527 Available\n") +
                                "Current version: " + kApplicationTitle + "\n" + "New version: " +
                                vendor::kNewerVersionName + "\nNew version information:\n",
                            0),
            0u)
      << check.out;
  EXPECT_FALSE(fs::exists(inst.app / kNewInstallersFolder));

  const test::ToolRun beside = inst.run(server, {"check-update", "--download"});
  EXPECT_EQ(beside.status, 0) << beside.err;
  EXPECT_EQ(newerVersion(inst.app / kNewInstallersFolder / vendor::kNewerInstaller), "9.3.0.527");
  EXPECT_TRUE(contains(beside.err, "Successfully downloaded the new installer version 9.3.0.527.")) << beside.err;
  EXPECT_TRUE(contains(beside.err, "select the new installer version 9.3.0.527")) << beside.err;

  // A host folder and a folder of the machine, each as the folder browser
  // would answer it.
  const fs::path hostFolder = inst.dir.path() / "chosen";
  fs::create_directories(hostFolder);
  fs::create_directories(inst.machine / "drive_c" / "Downloads");
  for (const auto& [to, landed] : {std::pair{hostFolder.string(), hostFolder},
                                   std::pair{std::string("C:\\Downloads"), inst.machine / "drive_c" / "Downloads"}}) {
    SCOPED_TRACE(to);
    const test::ToolRun run = inst.run(server, {"check-update", "--download", "--to", to});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(newerVersion(landed / vendor::kNewerInstaller), "9.3.0.527");
    EXPECT_FALSE(contains(run.err, "'Home' page")) << run.err;
  }

  for (const auto& [page, canonical] : {std::pair{"", "Welcome"}, std::pair{"cameradrivers", "CameraDrivers"}}) {
    SCOPED_TRACE(canonical);
    std::vector<std::string> args{"help"};
    if (*page) args.push_back(page);
    const test::ToolRun help = inst.run(server, args);
    EXPECT_EQ(help.status, 0) << help.err;
    const HelpUrl url = parseHelpUrl(help.out);
    EXPECT_EQ(url.file, test::helpStartHostPath(inst.app)) << help.out;
    EXPECT_EQ(url.fragment, std::string("Page=") + canonical);
    EXPECT_TRUE(contains(test::readFile(url.file), std::string("name=\"Page=") + canonical + "\""));
  }
  EXPECT_FALSE(fs::exists(inst.app / "_LumivantInstallData" / "526help.zip"));
}

// What the server publishes, or fails to, and what the command line asks,
// each with its own exit status and reason.
TEST(UpdateHelpCommands, CheckUpdateTellsWhatTheServerPublishes) {
  struct Case {
    const char* name;
    bool upgradeFile;  // the server has the upgrade file at all
    const char* latestName;
    bool notes;
    std::vector<std::string> args;
    int status;
    std::string out;   // a part of standard output
    std::string told;  // a part of standard error
    bool asNobody = false;
  };
  const Case cases[] = {
      {"newer", true, test::kNewerTitle, true, {}, 0, "New Installer Version 9.3.0.527 Available\n", ""},
      {"no upgrade file", false, test::kNewerTitle, true, {}, 1, "",
       "the upgrade information 526UpgradeInfo.ini.txt could not be downloaded"},
      {"the same build", true, kApplicationTitle, true, {"--download"}, 3, "No newer installer version", ""},
      {"no name", true, "", true, {}, 3, "No newer installer version", ""},
      {"release notes missing", true, test::kNewerTitle, false, {}, 1, "", "release notes could not be downloaded"},
      {"--to a folder that is not there", true, test::kNewerTitle, true, {"--download", "--to", "missing"}, 1, "",
       "/missing does not exist"},
      {"--to without --download", true, test::kNewerTitle, true, {"--to", "x"}, 2, "",
       "Usage: check-update [--download [--to DIR]]"},
      {"an unknown word", true, test::kNewerTitle, true, {"--now"}, 2, "", "unexpected '--now'"},
      {"the folder beside it cannot be written", true, test::kNewerTitle, true, {"--download"}, 1, "",
       "Name a folder with --to DIR", true},
      // The test's own folder, root's.
      {"--to a folder that cannot be written", true, test::kNewerTitle, true, {"--download", "--to", "{dir}"}, 1,
       "", "cannot be written", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.asNobody && !test::InstallerCopy::canDropRoot()) continue;
    test::InstallerCopy inst;
    test::TestHttpServer server;
    test::UpgradeFile file;
    file.name = c.latestName;
    if (c.upgradeFile) test::serveNewerInstaller(server, file, c.notes);
    server.start();
    std::vector<std::string> args = c.args;
    for (std::string& a : args)
      if (a == "{dir}") a = inst.dir.path().string();
    args.insert(args.begin(), "check-update");
    const test::ToolRun run = c.asNobody ? inst.runAsNobody(server.url(""), args) : inst.run(server.url(""), args);
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_TRUE(contains(run.out, c.out)) << run.out;
    EXPECT_TRUE(contains(run.err, c.told)) << run.err;
    // Nothing is fetched when the command cannot put it anywhere.
    if (c.status != 0) {
      EXPECT_FALSE(fs::exists(inst.app / kNewInstallersFolder));
    }
  }
}

TEST(UpdateHelpCommands, HelpFailuresAreTold) {
  struct Case {
    const char* name;
    bool serve;
    std::vector<std::string> args;
    int status;
    std::vector<std::string> told;
    bool asNobody = false;
  };
  const Case cases[] = {
      {"no help files, and none on the server", false, {}, 1, {"Error - Unable to download the component '526help.zip'"}},
      {"no help files and a folder that cannot be written", true, {}, 1,
       {"help: Error - the folder", "cannot be written"}, true},
      {"an unknown page", true, {"Cameras"}, 2, {"no page 'Cameras'", "  DemoProfiles\n", "  CameraDrivers\n"}},
      {"two pages", true, {"Welcome", "Readme"}, 2, {"unexpected 'Readme'"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.asNobody && !test::InstallerCopy::canDropRoot()) continue;
    test::InstallerCopy inst;
    // Without it, a server of its own that has nothing.
    auto server = std::make_unique<test::TestHttpServer>();
    if (c.serve) server->serve(test::kHelpArchiveUrlPath, test::helpArchiveBytes(inst.dir.path()));
    server->start();
    const std::string url = server->url("");
    std::vector<std::string> args = c.args;
    args.insert(args.begin(), "help");
    const test::ToolRun run = c.asNobody ? inst.runAsNobody(url, args) : inst.run(url, args);
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_EQ(run.out, "");
    for (const std::string& text : c.told) EXPECT_TRUE(contains(run.err, text)) << run.err;
    EXPECT_FALSE(fs::exists(test::helpStartHostPath(inst.app)));
    if (c.serve) {
      EXPECT_EQ(server->requestCount(), 0u);
    }
  }
}

// Help files already there are used without the server; --refresh fetches
// them again and fails, telling why, when it cannot.
TEST(UpdateHelpCommands, HelpUsesTheFilesThereAndRefreshesThem) {
  test::InstallerCopy inst;
  auto server = std::make_unique<test::TestHttpServer>();
  server->serve(test::kHelpArchiveUrlPath, test::helpArchiveBytes(inst.dir.path(), "second"));
  server->start();
  const std::string url = server->url("");
  test::writeFile(test::helpStartHostPath(inst.app), "<p>first</p>");

  const test::ToolRun kept = inst.run(url, {"help", "Extensions"});
  EXPECT_EQ(kept.status, 0) << kept.err;
  EXPECT_EQ(parseHelpUrl(kept.out).fragment, "Page=Extensions");
  EXPECT_EQ(server->requestCount(), 0u);

  const test::ToolRun refreshed = inst.run(url, {"help", "--refresh", "Extensions"});
  EXPECT_EQ(refreshed.status, 0) << refreshed.err;
  EXPECT_TRUE(contains(test::readFile(test::helpStartHostPath(inst.app)), "second"));

  test::TestHttpServer empty;
  empty.start();
  const test::ToolRun gone = inst.run(empty.url(""), {"help", "--refresh"});
  EXPECT_EQ(gone.status, 1);
  EXPECT_EQ(gone.out, "");
  EXPECT_TRUE(contains(gone.err, "Unable to download the component '526help.zip'")) << gone.err;
}

// Ctrl+C while the upgrade file hangs on the line ends the check at once,
// told, instead of waiting for the server.
TEST(UpdateHelpCommands, CtrlCEndsTheCheck) {
  test::InstallerCopy inst;
  test::TestHttpServer server;
  server.serveStalling(test::upgradeFilePath(), std::string(100000, 'x'), 10);
  server.start();
  const fs::path output = inst.dir.path() / "check-update.out";
  test::ChildProcess child(inst.exe.string(),
                           {"--machine", inst.machine.string(), "--server", server.url(""), "check-update"}, {},
                           output);
  ASSERT_TRUE(test::waitFor([&] { return server.requestCount() > 0; }));
  child.signal(SIGINT);
  EXPECT_EQ(child.waitExit(std::chrono::seconds(10)), 1);
  EXPECT_TRUE(contains(test::readFile(output), "check-update: interrupted.")) << test::readFile(output);
}

// A folder name with a blank, '#' or '%' must not end the path or start the
// fragment early in the browser.
TEST(UpdateHelpCommands, FileUrlsKeepEveryPathByte) {
  EXPECT_EQ(cli::fileUrl("/tmp/My Help#1/100%/index.htm"), "file:///tmp/My%20Help%231/100%25/index.htm");
  EXPECT_EQ(parseHelpUrl(cli::fileUrl("/a b/\xC3\xA9.htm") + "#Page=Readme\n").file, fs::path("/a b/\xC3\xA9.htm"));
}
