// The welcome page's jobs from a terminal against the generated repository
// served by lvrepo: the builds kept side by side and the swap between them,
// and the installer copy that installs without a server.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/processes.h"
#include "support/child_processes.h"
#include "support/help_fixtures.h"
#include "support/installer_copy.h"
#include "support/test_http_server.h"
#include "support/program_fixtures.h"
#include "support/repository_fixtures.h"
#include "vendor_world/vendor_documents.h"

namespace fs = std::filesystem;
using namespace lv;

namespace {

struct InstallerWorld : test::InstallerCopy {
  test::ToolRun run(std::vector<std::string> args) { return InstallerCopy::run(served.service.mainUrl(), args); }
  test::ToolRun runAsNobody(std::vector<std::string> args) {
    return InstallerCopy::runAsNobody(served.service.mainUrl(), args);
  }
  // Another installer program on `machineFolder`.
  test::ToolRun runOther(const fs::path& program, std::vector<std::string> args, const fs::path& machineFolder,
                        const std::string& server = {}) {
    args.insert(args.begin(),
                {"--machine", machineFolder.string(), "--server", server.empty() ? served.service.mainUrl() : server});
    return test::runProgram(program.string(), args, dir.path());
  }

  fs::path newerBuild() const {
    return vendor::RepositoryGenerator::hostFolder(served.folder, ServerHost::main) /
           fs::path(vendor::kNewerInstallerPath).relative_path() / vendor::kNewerInstaller;
  }
  fs::path cache() const { return app / "_LumivantInstallData"; }

  test::ServedRepository served;
  fs::path kept = app / "_LumivantInstallers";
  test::EnvironmentOverride tools{platform::kToolsVariable, std::string(LV_BIN_DIR)};
};

}  // namespace

// The newer build of the repository put beside the installer is kept away
// and listed; switching to it puts it beside again, and its own run keeps
// the older one away: the builds swap places.
TEST(InstallerCommandsEndToEnd, BuildsAreKeptListedAndSwapped) {
  InstallerWorld world;
  const fs::path newer = world.app / vendor::kNewerInstaller;
  fs::copy_file(world.newerBuild(), newer);
  const std::string running = world.exe.filename().string();

  // Where the folder cannot be written, nothing is moved.
  if (test::InstallerCopy::canDropRoot()) {
    const auto readOnly = world.runAsNobody({"installers"});
    EXPECT_EQ(readOnly.status, 0) << readOnly.err;
    EXPECT_EQ(readOnly.out, "* 9.3.0.526 ()\t" + world.exe.string() + "\n");
    EXPECT_TRUE(fs::exists(newer));
  }

  const auto listed = world.run({"installers"});
  ASSERT_EQ(listed.status, 0) << listed.err;
  EXPECT_EQ(listed.out, "* 9.3.0.526 ()\t" + world.exe.string() + "\n  9.3.0.527\t" +
                            (world.kept / vendor::kNewerInstaller).string() + "\n");
  EXPECT_FALSE(fs::exists(newer));

  const auto json = world.run({"installers", "--json"});
  ASSERT_EQ(json.status, 0) << json.err;
  EXPECT_NE(json.out.find("{\"label\": \"9.3.0.527\", \"version\": \"9.3.0.527\", \"privateBuild\": \"\", "
                          "\"running\": false, \"path\": \"" +
                          (world.kept / vendor::kNewerInstaller).string() + "\"}"),
            std::string::npos)
      << json.out;
  EXPECT_NE(json.out.find("\"label\": \"9.3.0.526 ()\""), std::string::npos) << json.out;

  const auto unknown = world.run({"switch", "9.3.0.999", "--no-start"});
  EXPECT_EQ(unknown.status, 1);
  EXPECT_NE(unknown.err.find("Error: Unable to switch to the selected installer. Please try again."),
            std::string::npos)
      << unknown.err;

  const auto switched = world.run({"switch", "9.3.0.527", "--no-start"});
  ASSERT_EQ(switched.status, 0) << switched.err;
  EXPECT_EQ(switched.out, "Moved into place: " + newer.string() + "\n");
  ASSERT_TRUE(fs::exists(newer));
  EXPECT_FALSE(fs::exists(world.kept / vendor::kNewerInstaller));

  // Started from a file manager rather than through the shell, which would
  // give it the execute bit itself.
  fs::permissions(newer, fs::perms::owner_exec, fs::perm_options::add);
  const auto swapped = world.runOther(newer, {"installers"}, world.machine);
  ASSERT_EQ(swapped.status, 0) << swapped.err;
  EXPECT_EQ(swapped.out, "  9.3.0.526\t" + (world.kept / running).string() + "\n* 9.3.0.527 ()\t" +
                             newer.string() + "\n");
  EXPECT_FALSE(fs::exists(world.exe));
  EXPECT_TRUE(fs::exists(world.kept / running));
}

// `copy --only "Help Files"` fetches the help and nothing else; delete-copy
// empties the cache; a name the copy does not know is a usage error.
TEST(InstallerCommandsEndToEnd, HelpOnlyCopyAndItsDeletion) {
  InstallerWorld world;
  const auto unknown = world.run({"copy", "--only", "Help Files", "No Such Component"});
  EXPECT_EQ(unknown.status, 2);
  EXPECT_NE(unknown.err.find("'No Such Component'"), std::string::npos) << unknown.err;
  EXPECT_FALSE(fs::exists(world.cache()));

  const auto copied = world.run({"copy", "--only", "Help Files"});
  ASSERT_EQ(copied.status, 0) << copied.out << copied.err;
  EXPECT_TRUE(fs::exists(test::helpStartHostPath(world.app)));
  EXPECT_FALSE(fs::exists(world.cache() / "526help.zip"));
  // Besides the help, only the server's signed list is kept.
  for (const std::string& file : test::filesBelow(world.cache())) {
    EXPECT_TRUE(file.starts_with("_Help/") || file.starts_with("SignedLists/")) << file;
  }

  const auto deleted = world.run({"delete-copy"});
  EXPECT_EQ(deleted.status, 0) << deleted.out << deleted.err;
  EXPECT_NE((deleted.out + deleted.err).find("Successfully deleted the old downloads."), std::string::npos);
  EXPECT_FALSE(fs::exists(world.cache()));
}

// A copy made into another folder installs on a fresh machine with the
// server gone.
TEST(InstallerCommandsEndToEnd, ACopyInstallsOffline) {
  InstallerWorld world;
  const fs::path copyFolder = world.dir.path() / "usb stick";
  const char* prerequisite = "MS VC++ 2005 SP1 Redist";
  const char* core = "Lumivant 9.3.0.526 Runtime";
  const auto copied = world.run({"copy", "--to", copyFolder.string(), "--only", prerequisite, core});
  ASSERT_EQ(copied.status, 0) << copied.out << copied.err;
  const fs::path copiedExe = copyFolder / world.exe.filename();
  ASSERT_TRUE(fs::exists(copiedExe));
  EXPECT_FALSE(fs::exists(world.cache()));

  // A server that has nothing: a port of its own, so no other test's
  // repository can answer in its place.
  test::TestHttpServer empty;
  empty.start();
  const auto installed =
      world.runOther(copiedExe, {"install", prerequisite, core}, world.dir.path() / "fresh machine", empty.url(""));
  EXPECT_EQ(installed.status, 0) << installed.out << installed.err;
  const auto status = world.runOther(copiedExe, {"status"}, world.dir.path() / "fresh machine", empty.url(""));
  for (const char* name : {prerequisite, core}) {
    const auto at = status.out.find(name);
    ASSERT_NE(at, std::string::npos) << status.out;
    const std::string line = status.out.substr(at, status.out.find('\n', at) - at);
    EXPECT_TRUE(line.ends_with(" Installed") && line.find("Not Installed") == std::string::npos) << line;
  }
}

// Where `copy --to` puts the installer, and what it leaves alone there.
TEST(InstallerCommandsEndToEnd, CopyToTakesTheFolderAsMeantAndKeepsOtherFiles) {
  InstallerWorld world;
  const fs::path climbed = world.dir.path() / "stick";
  const fs::path occupied = world.dir.path() / "occupied";
  test::writeFile(occupied / world.exe.filename(), "the user's own file");
  struct Case {
    const char* name;
    std::string to;
    int status;
    fs::path installer;    // where the installer's copy must be
    std::string told;      // on standard error
  };
  const Case cases[] = {
      {"a path that climbs", (world.dir.path() / "a" / ".." / "stick").string(), 0, climbed / world.exe.filename(), ""},
      {"the same folder again: the copy there is this installer", climbed.string(), 0, climbed / world.exe.filename(),
       ""},
      {"another file of the installer's name", occupied.string(), 1, {}, "it is left as it is"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto run = world.run({"copy", "--to", c.to, "--only", "Readme Notes"});
    EXPECT_EQ(run.status, c.status) << run.out << run.err;
    if (!c.installer.empty()) {
      EXPECT_TRUE(fs::exists(c.installer));
      EXPECT_TRUE(fs::exists(c.installer.parent_path() / "_LumivantInstallData" / "Readme" / "526readme.rtf"));
    }
    if (!c.told.empty()) {
      EXPECT_NE(run.err.find(c.told), std::string::npos) << run.err;
    }
  }
  EXPECT_FALSE(fs::exists(world.dir.path() / "a"));
  EXPECT_EQ(test::readFile(occupied / world.exe.filename()), "the user's own file");
  EXPECT_FALSE(fs::exists(occupied / "_LumivantInstallData"));
}
