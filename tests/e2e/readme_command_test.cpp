// `readme [--refresh]`: the notes as plain text on standard output, the
// cached copy when the server is gone, exit 1 with the page's error text when
// there are none.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "support/installer_copy.h"
#include "support/readme_fixtures.h"
#include "support/test_http_server.h"
#include "support/test_support.h"

namespace fs = std::filesystem;
using namespace lv;

namespace {

// Wraps `InstallerCopy` so each run gets the `readme` subcommand in front of the test's arguments.
struct Installation : test::InstallerCopy {
  test::ToolRun run(const std::string& server, std::vector<std::string> args) {
    args.insert(args.begin(), "readme");
    return InstallerCopy::run(server, std::move(args));
  }
  test::ToolRun runAsNobody(const std::string& server, std::vector<std::string> args) {
    args.insert(args.begin(), "readme");
    return InstallerCopy::runAsNobody(server, std::move(args));
  }
  // Where the command keeps its last downloaded copy of the notes, inside the app folder's
  // install-data cache.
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
      {"served", true, nullptr, {}, 0, "New\n\xE2\x80\xA2 Caf\xC3\xA9 first\n", {}},
      {"served replaces the cached copy", true, "Old", {}, 0, "New\n\xE2\x80\xA2 Caf\xC3\xA9 first\n", {}},
      {"server gone: the cached copy, silently", false, "Old", {}, 0, "Old\n\xE2\x80\xA2 Caf\xC3\xA9 first\n", {}},
      {"refresh with the server gone: the cached copy, told", false, "Old", {"--refresh"}, 0,
       "Old\n\xE2\x80\xA2 Caf\xC3\xA9 first\n",
       {"Error. Unable to download file", "Using default copy of the Readme file."}},
      {"no cache and no server", false, nullptr, {}, 1, "", {test::kReadmeErrorText}},
      {"a word it does not know", true, nullptr, {"--fresh"}, 2, "", {"Usage: readme [--refresh]"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Installation inst;
    // A case with a cached copy writes it before the run, with "Old" in place of "New" so the
    // output shows which copy was printed.
    if (c.cached) test::writeFile(inst.cached(), test::readmeNotes(c.cached));
    // The server is started and its URL taken even when the case wants no server. Resetting it
    // afterwards leaves a URL on which nothing answers, which is how "server gone" is simulated.
    auto server = std::make_unique<test::TestHttpServer>();
    server->serve(test::kReadmePath, test::readmeNotes("New"));
    server->start();
    const std::string url = server->url("");
    if (!c.serve) server.reset();
    const test::ToolRun run = inst.run(url, c.args);
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_EQ(run.out, c.out);
    for (const std::string& text : c.told) {
      EXPECT_NE(run.err.find(text), std::string::npos) << run.err;
    }
    // When a case expects nothing on standard error, stderr must hold no `Error` text at all, so a
    // silent fallback really is silent.
    if (c.told.empty()) {
      EXPECT_EQ(run.err.find("Error"), std::string::npos) << run.err;
    }
  }
}

// The cached copy is shown without asking the server for the notes; a
// refresh is refused, as the page hides its button.
TEST(ReadmeCommand, AFolderThatCannotBeWrittenShowsTheCachedCopy) {
  // The case needs a user who cannot write the app folder; without a way to drop root, the test is
  // skipped instead of failing.
  if (!test::InstallerCopy::canDropRoot()) GTEST_SKIP() << "setpriv is needed to drop root";
  Installation inst;
  test::writeFile(inst.cached(), test::readmeNotes("Kept"));
  test::TestHttpServer server;
  server.serve(test::kReadmePath, test::readmeNotes("New"));
  server.start();

  // Run as the unprivileged user with an empty argument list, so only the cached copy can be
  // shown.
  const test::ToolRun shown = inst.runAsNobody(server.url(""), {});
  EXPECT_EQ(shown.status, 0) << shown.err;
  EXPECT_EQ(shown.out, "Kept\n\xE2\x80\xA2 Caf\xC3\xA9 first\n");
  // A request count of zero proves the notes were read from the cache and the server was never
  // contacted.
  EXPECT_EQ(server.requestCount(), 0u);

  const test::ToolRun refreshed = inst.runAsNobody(server.url(""), {"--refresh"});
  // `--refresh` needs to write the cache, so with a read-only folder it fails with status 1 and
  // prints nothing to standard output.
  EXPECT_EQ(refreshed.status, 1);
  EXPECT_EQ(refreshed.out, "");
  EXPECT_NE(refreshed.err.find("readme: Error - the folder " + inst.app.string() + " cannot be written"),
            std::string::npos)
      << refreshed.err;
  EXPECT_EQ(server.requestCount(), 0u);
  // The cached file keeps its "Kept" contents, so the refused refresh wrote nothing.
  EXPECT_EQ(test::readFile(inst.cached()), test::readmeNotes("Kept"));
}
