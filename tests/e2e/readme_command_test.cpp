// `readme [--refresh]`: the notes as plain text on standard output, the
// cached copy when the server is gone, exit 1 with the page's error text when
// there are none.
#include <gtest/gtest.h>
#include <grp.h>
#include <unistd.h>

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

  // As a user who is not root, for whom the application folder (root's)
  // cannot be written: permission bits do not stop root. The machine is
  // that user's.
  test::ToolRun runAsNobody(const std::string& server, std::vector<std::string> args) {
    args.insert(args.begin(), {"--machine", machine.string(), "--server", server, "readme"});
    fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                    fs::perms::others_read | fs::perms::others_exec);
    fs::create_directories(machine);
    if (::chown(machine.c_str(), kNobody, kNobody) != 0) return {};
    const std::string exe = (app / kExe).string();
    const fs::path out = dir.path() / "nobody.out";
    const fs::path err = dir.path() / "nobody.err";
    const pid_t pid = test::forkChild([&] {
      const int in = ::open("/dev/null", O_RDONLY);
      const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (in < 0 || o < 0 || e < 0) return 127;
      ::dup2(in, 0), ::dup2(o, 1), ::dup2(e, 2);
      if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) return 126;
      ::unsetenv("LUMIVANT_MACHINE");
      std::vector<char*> argv{const_cast<char*>(exe.c_str())};
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      ::execv(exe.c_str(), argv.data());
      return 127;
    });
    test::ToolRun run;
    run.status = test::waitForChild(pid);
    run.out = test::readFile(out);
    run.err = test::readFile(err);
    return run;
  }
  static constexpr uid_t kNobody = 65534;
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

// The cached copy is shown without asking the server for the notes; a
// refresh is refused, as the page hides its button.
TEST(ReadmeCommand, AFolderThatCannotBeWrittenShowsTheCachedCopy) {
  Installation inst;
  test::writeFile(inst.cached(), notes("Kept"));
  test::TestHttpServer server;
  server.serve(kReadmePath, notes("New"));
  server.start();

  const test::ToolRun shown = inst.runAsNobody(server.url(""), {});
  ASSERT_NE(shown.status, 126) << "the test cannot drop root here";
  EXPECT_EQ(shown.status, 0) << shown.err;
  EXPECT_EQ(shown.out, "Kept\n\xE2\x80\xA2 Caf\xC3\xA9\n");
  EXPECT_EQ(server.requestCount(), 0u);

  const test::ToolRun refreshed = inst.runAsNobody(server.url(""), {"--refresh"});
  EXPECT_EQ(refreshed.status, 1);
  EXPECT_EQ(refreshed.out, "");
  EXPECT_NE(refreshed.err.find("readme: Error - the folder " + inst.app.string() + " cannot be written"),
            std::string::npos)
      << refreshed.err;
  EXPECT_EQ(server.requestCount(), 0u);
  EXPECT_EQ(test::readFile(inst.cached()), notes("Kept"));
}
