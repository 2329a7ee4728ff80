// The catalog command against the generated repository served by lvrepo:
// each catalog's items are listed, installed, upgraded, run, opened and
// removed through the installer's own front end, with the runtime's
// Lumivant.exe as the main application.
#include <gtest/gtest.h>

#include <filesystem>

#include "catalogs/catalog_source.h"
#include "components/main_application.h"
#include "core/download_server.h"
#include "core/scripted_user_interface.h"
#include "platform/desktop_windows.h"
#include "platform/ini_file.h"
#include "platform/processes.h"
#include "platform/text.h"
#include "support/child_processes.h"
#include "support/program_fixtures.h"
#include "support/repository_fixtures.h"

namespace fs = std::filesystem;
using namespace lv;

namespace {

// Each test builds one of these, and its fields initialise in declaration order before the
// constructor body runs. So dir exists before the paths under it, served is up before run() names
// its URLs, and both environment overrides are in force before the runtime install. The
// constructor makes the folders, installs the runtime through the installer itself, then opens the
// machine and reads the catalog folder paths that the tests build their expected locations from.
struct CatalogCommandWorld {
  CatalogCommandWorld() {
    fs::create_directories(app);
    fs::create_directories(scratch);
    fs::create_directories(bin);
    // The installer runs from its own copy under app, so what it downloads lands under
    // app/_LumivantInstallData, as the resources check further down expects.
    fs::copy_file(LV_INSTALLER_EXE, exe);
    // Documents and web addresses go to a recording opener.
    test::writeFile(bin / "xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + opened.string() + "'\n");
    // Without the execute bit the shell could not start the recording script, and no opening would
    // be written to opened.txt.
    fs::permissions(bin / "xdg-open", fs::perms::owner_all);
    // A failed runtime install throws with the installer's output, so the test stops here rather
    // than failing later on missing folders.
    const auto runtime = run({"install", "Lumivant 9.3.0.526 Runtime"});
    if (runtime.status != 0) throw std::runtime_error("runtime not installed: " + runtime.out + runtime.err);
    machine = platform::Machine::open(machineDir);
    AppContext context(machine, &ui);
    // Fills folders with machine-side paths (backslash separated); exists() maps them to host
    // paths before checking.
    readCatalogFolders(context, folders);
  }
  // Closes any main application a run command left open, so none outlives the temporary folder.
  ~CatalogCommandWorld() { closeMainApplications(); }

  // Every call targets this world's machine and both served URLs, and runs with scratch as its
  // working directory.
  test::ToolRun run(std::vector<std::string> args) {
    args.insert(args.begin(), {"--machine", machineDir.string(), "--server", served.service.mainUrl(), "--server2",
                               served.service.secondUrl()});
    return test::runProgram(exe.string(), args, scratch);
  }
  bool exists(const std::string& path) const { return fs::exists(machine->hostPath(path)); }
  // Keeps the log lines whose first tab-separated field is exactly kind: "upgrade" matches
  // "upgrade\t…\t0.9\t1.0" but not a line starting "upgraded". The file is reread on each call, so
  // a waitFor poll sees lines written since.
  std::vector<std::string> log(const std::string& kind) const {
    std::vector<std::string> out;
    for (const auto& line : split(test::readFile(machineDir / "lumivant.log"), '\n')) {
      if (line.rfind(kind + "\t", 0) == 0) out.push_back(line);
    }
    return out;
  }
  // Each poll sends close to every window titled "Lumivant 9.3", so windows that appear late are
  // closed too. The result is waitFor's, false if a main application still runs when it gives up.
  bool closeMainApplications() {
    platform::DesktopWindows windows(*machine);
    return test::waitFor([&] {
      for (const auto& window : windows.windows()) {
        if (window.title == "Lumivant 9.3") windows.sendClose(window.handle);
      }
      return main_application::countRunningMainApplications(*machine) == 0;
    });
  }

  test::TempDir dir;
  test::ServedRepository served;
  fs::path machineDir = dir.path() / "machine";
  fs::path app = dir.path() / "app";
  fs::path scratch = dir.path() / "scratch";
  fs::path bin = dir.path() / "bin";
  fs::path opened = dir.path() / "opened.txt";
  fs::path exe = app / fs::path(LV_INSTALLER_EXE).filename();
  test::EnvironmentOverride tools{platform::kToolsVariable, std::string(LV_BIN_DIR)};
  // The bin folder comes first on PATH, so the recording xdg-open is found before any system
  // opener.
  test::EnvironmentOverride path{"PATH", bin.string() + ":" + std::getenv("PATH")};
  std::shared_ptr<platform::Machine> machine;
  ScriptedUserInterface ui;
  CatalogFolders folders;
};

}  // namespace

TEST(CatalogCommandEndToEnd, DemoProfiles) {
  CatalogCommandWorld world;
  auto listed = world.run({"catalog", "list", "profiles", "--json"});
  ASSERT_EQ(listed.status, 0) << listed.err;
  EXPECT_NE(listed.out.find("{\"name\": \"2D\", \"items\": ["), std::string::npos) << listed.out;
  // The command reaches the items beyond the nine a tab shows.
  EXPECT_NE(listed.out.find("\"name\": \"Surface Defects\""), std::string::npos);
  EXPECT_NE(listed.out.find("\"url\": \"" + world.served.service.mainUrl() + download_server::kRepositoryPath +
                            "Demo_BlobAnalysis_1.0.zip\""),
            std::string::npos)
      << listed.out;

  // Names match regardless of case: "blob analysis" installs the item whose folder is
  // BlobAnalysis.
  auto installed = world.run({"catalog", "install", "profiles", "blob analysis", "Edge Detection"});
  ASSERT_EQ(installed.status, 0) << installed.out << installed.err;
  const std::string blob = world.folders.profilesFolder + "BlobAnalysis";
  EXPECT_TRUE(world.exists(blob + "\\Lumivant.Lpb"));
  EXPECT_TRUE(world.exists(world.folders.profilesFolder + "Edge Detection\\General.Ini"));

  // Another version on disk is upgraded by the main application.
  platform::writePrivateProfileString("Identification", "VersionLabel", "0.9",
                                      world.machine->hostPath(blob + "\\General.Ini"));
  // --yes answers the upgrade question; the single "upgrade" log line ends with the version found
  // on disk, then the served one.
  auto upgraded = world.run({"catalog", "install", "profiles", "Blob Analysis", "--yes"});
  ASSERT_EQ(upgraded.status, 0) << upgraded.out << upgraded.err;
  ASSERT_EQ(world.log("upgrade").size(), 1u);
  EXPECT_TRUE(world.log("upgrade")[0].ends_with("\t0.9\t1.0")) << world.log("upgrade")[0];

  auto ran = world.run({"catalog", "run", "profiles", "BLOB ANALYSIS"});
  ASSERT_EQ(ran.status, 0) << ran.err;
  // The run command returns before the main application has loaded the profile, so the load line
  // is polled for; "found" marks that the folder existed.
  EXPECT_TRUE(test::waitFor([&] { return world.log("load") == std::vector<std::string>{"load\t" + blob + "\tfound"}; }));
  // Closed before uninstalling, so no running application holds the profile folder.
  EXPECT_TRUE(world.closeMainApplications());

  auto removed = world.run({"catalog", "uninstall", "profiles", "Blob Analysis"});
  ASSERT_EQ(removed.status, 0) << removed.err;
  EXPECT_FALSE(world.exists(blob));
  // Uninstalling one item leaves the other installed profile in place.
  EXPECT_TRUE(world.exists(world.folders.profilesFolder + "Edge Detection"));

  auto unknown = world.run({"catalog", "install", "profiles", "No Such Profile"});
  EXPECT_EQ(unknown.status, 2);
  EXPECT_NE(unknown.err.find("No Such Profile"), std::string::npos);
  // An unknown name exits 2 and lists the known names, each indented by two spaces.
  EXPECT_NE(unknown.err.find("  Hand Eye Calibration\n"), std::string::npos) << unknown.err;
  // Running the item that was just uninstalled exits 1, not the 2 given for an unknown name.
  EXPECT_EQ(world.run({"catalog", "run", "profiles", "Blob Analysis"}).status, 1);
}

TEST(CatalogCommandEndToEnd, TutorialsTemplatesAndResources) {
  CatalogCommandWorld world;
  auto tutorial = world.run({"catalog", "install", "tutorials", "camera setup"});
  ASSERT_EQ(tutorial.status, 0) << tutorial.out << tutorial.err;
  EXPECT_TRUE(world.exists(world.folders.tutorialsFolder + "T02_CameraSetup\\Camera Setup.pdf"));
  // Installing a tutorial also installs a profile that the tutorial's run loads.
  EXPECT_TRUE(world.exists(world.folders.profilesFolder + "TutorialCameraSetup\\Lumivant.Lpb"));
  ASSERT_EQ(world.run({"catalog", "run", "tutorials", "Camera Setup"}).status, 0);
  const std::string load = "load\t" + world.folders.profilesFolder + "TutorialCameraSetup\tfound";
  EXPECT_TRUE(test::waitFor([&] { return world.log("load") == std::vector<std::string>{load}; }));
  EXPECT_TRUE(world.closeMainApplications());
  // The shell starts the viewer without waiting for it: each opening is
  // awaited before the next, so the record keeps their order.
  auto openedLines = [&] {
    auto lines = split(test::readFile(world.opened), '\n');
    // Splitting "a\nb\n" on '\n' leaves a trailing empty element; dropping it leaves one element
    // per recorded opening.
    if (lines.back().empty()) lines.pop_back();  // the text after the last line's end
    return lines;
  };
  // Polls until at least n openings are recorded.
  auto openedCount = [&](std::size_t n) { return test::waitFor([&] { return openedLines().size() >= n; }); };
  ASSERT_EQ(world.run({"catalog", "open", "tutorials", "Camera Setup"}).status, 0);
  ASSERT_TRUE(openedCount(1));
  ASSERT_EQ(world.run({"catalog", "uninstall", "tutorials", "Camera Setup"}).status, 0);
  EXPECT_FALSE(world.exists(world.folders.tutorialsFolder + "T02_CameraSetup"));
  EXPECT_FALSE(world.exists(world.folders.profilesFolder + "TutorialCameraSetup"));

  auto templateRun = world.run({"catalog", "install", "templates", "Caliper", "Print Quality"});
  ASSERT_EQ(templateRun.status, 0) << templateRun.out << templateRun.err;
  // Template folders carry the item's version in their name, Caliper_1.0.0.0.
  EXPECT_TRUE(world.exists(world.folders.templatesFolder + "Caliper_1.0.0.0\\Caliper.lvt"));
  EXPECT_TRUE(world.exists(world.folders.templatesFolder + "Print Quality_1.0.0.3"));
  ASSERT_EQ(world.run({"catalog", "uninstall", "templates", "Caliper"}).status, 0);
  EXPECT_FALSE(world.exists(world.folders.templatesFolder + "Caliper_1.0.0.0"));
  // Running a template that was uninstalled exits 2.
  EXPECT_EQ(world.run({"catalog", "run", "templates", "Caliper"}).status, 2);

  auto downloaded = world.run({"catalog", "download", "resources", "--all"});
  ASSERT_EQ(downloaded.status, 0) << downloaded.out << downloaded.err;
  EXPECT_TRUE(fs::exists(world.app / "_LumivantInstallData/Resources/AppNote Lighting.pdf"));
  ASSERT_EQ(world.run({"catalog", "open", "resources", "Norvanta Support"}).status, 0);
  ASSERT_TRUE(openedCount(2));
  ASSERT_EQ(world.run({"catalog", "open", "resources", "Lumivant 9.3 User Manual"}).status, 0);
  ASSERT_TRUE(openedCount(3));
  const auto lines = openedLines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_TRUE(lines[0].ends_with("Camera Setup.pdf")) << lines[0];
  // A web resource is opened as its URL in the served repository, not downloaded first.
  EXPECT_EQ(lines[1], world.served.service.mainUrl() + download_server::kRepositoryPath + "NorvantaSupport.htm");
  // A downloaded document is opened by its local path under the installer's data folder.
  EXPECT_EQ(lines[2], (world.app / "_LumivantInstallData/Resources/Lumivant 9.3 User Manual.pdf").string());
}
