// `readme [--refresh]`: the notes as plain text on standard output, the
// cached copy when the server is gone, exit 1 with the page's error text when
// there are none.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "support/child_processes.h"
#include "support/test_http_server.h"
#include "support/test_support.h"

namespace fs = std::filesystem;
using namespace lv;

namespace {

constexpr const char* kExe = "LumivantVisionSoftware_9_3_0_526_Installer_120825.exe";
constexpr const char* kReadmePath =
    "/lumivant/files/InstallerRepositories/Lumivant9.3/526/LumivantVisionSoftware/526readme.rtf";
constexpr const char* kErrorText = "Error: Unable to get the 'Readme Notes' from the server.\nPlease try again.";

std::string notes(const std::string& title) {
  return "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset2 Symbol;}}\\b " + title +
         "\\b0\\par{\\pntext\\f1\\'b7\\tab}\\pard\\li720 Caf\\'e9\\par}";
}

struct Installation {
  test::TempDir dir;
  fs::path app = dir.path() / "app";
  fs::path machine = dir.path() / "machine";
  Installation() {
    fs::create_directories(app);
    fs::copy_file(std::string(LV_BIN_DIR) + "/" + kExe, app / kExe);
  }
  test::ToolRun run(const std::string& server, std::vector<std::string> args) {
    args.insert(args.begin(), {"--machine", machine.string(), "--server", server, "readme"});
    return test::runProgram((app / kExe).string(), args, dir.path());
  }
  fs::path cached() const { return app / "_LumivantInstallData" / "Readme" / "526readme.rtf"; }
};

}  // namespace

TEST(ReadmeCommand, PrintsTheNotesAsTextOrTellsWhyNot) {
  struct Case {
    const char* name;
    bool serve;        // the server answers
    const char* cached;  // the copy in the cache beforehand, or null
    std::vector<std::string> args;
    int status;
    std::string out;
    std::vector<std::string> told;  // on standard error
  };
  const Case cases[] = {
      {"served", true, nullptr, {}, 0, "New\n\xE2\x80\xA2 Caf\xC3\xA9\n", {}},
      {"served replaces the cached copy", true, "Old", {}, 0, "New\n\xE2\x80\xA2 Caf\xC3\xA9\n", {}},
      {"server gone: the cached copy, silently", false, "Old", {}, 0, "Old\n\xE2\x80\xA2 Caf\xC3\xA9\n", {}},
      {"refresh with the server gone: the cached copy, told", false, "Old", {"--refresh"}, 0,
       "Old\n\xE2\x80\xA2 Caf\xC3\xA9\n", {"Error. Unable to download file", "Using default copy of the Readme file."}},
      {"no cache and no server", false, nullptr, {}, 1, "", {kErrorText}},
      {"a word it does not know", true, nullptr, {"--fresh"}, 2, "", {"Usage: readme [--refresh]"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Installation inst;
    if (c.cached) test::writeFile(inst.cached(), notes(c.cached));
    auto server = std::make_unique<test::TestHttpServer>();
    server->serve(kReadmePath, notes("New"));
    server->start();
    const std::string url = server->url("");
    if (!c.serve) server.reset();
    const test::ToolRun run = inst.run(url, c.args);
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_EQ(run.out, c.out);
    for (const std::string& text : c.told) {
      EXPECT_NE(run.err.find(text), std::string::npos) << run.err;
    }
    if (c.told.empty()) {
      EXPECT_EQ(run.err.find("Error"), std::string::npos) << run.err;
    }
  }
}
