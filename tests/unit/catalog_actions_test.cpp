// The catalogs' row actions against a served repository folder, with the
// runtime's key and the main application stub as its Lumivant.exe.
#include <gtest/gtest.h>

#include "catalogs/profile_rows.h"
#include "catalogs/resource_links.h"
#include "catalogs/template_rows.h"
#include "catalogs/tutorial_rows.h"
#include "components/main_application.h"
#include "core/question_id.h"
#include "platform/ini_file.h"
#include "platform/win_types.h"
#include "support/program_fixtures.h"
#include "support/catalog_fixtures.h"

namespace fs = std::filesystem;
using namespace lv;

namespace {

// A one-section catalog list; format puts the archive URL in place of %s. The section is "2D",
// while the tests pass "2d" to build.
constexpr const char* kProfileList =
    "[2D]\nName=Blob Analysis\nClassName=BlobAnalysis\nVersionLabel=1.0\nURL=%s\n";

// The list is both served and written at the local catalog path, and the archive is served for the
// install step to download.
struct ProfileWorld : test::CatalogWorld {
  ProfileWorld() {
    installRuntime();
    putList(CatalogKind::DemoProfiles, format(kProfileList, url("Demo_Blob_1.0.zip")));
    putZip("Demo_Blob_1.0.zip", test::profileEntries("BlobAnalysis", "1.0"));
    test::writeFile(host(catalogListPath(w.context, CatalogKind::DemoProfiles)),
                    format(kProfileList, url("Demo_Blob_1.0.zip")));
  }
  // Closes any main application instances that are still open when the world ends.
  ~ProfileWorld() { closeMainApplications(); }
  std::string profileFolder() const { return folders.profilesFolder + "BlobAnalysis"; }
  // Writes the profile files of the given version directly into the profiles folder, so the row
  // sees an older install without a download.
  void installVersion(const std::string& version) {
    for (const auto& entry : test::profileEntries("BlobAnalysis", version)) {
      test::writeFile(host(folders.profilesFolder + entry.name), entry.data);
    }
  }
  // Reads VersionLabel from the profile's General.Ini; the result is empty when the file or key is
  // missing.
  std::string installedVersion() const {
    return platform::getPrivateProfileString("Identification", "VersionLabel", "", 1024,
                                             host(profileFolder() + "\\General.Ini"));
  }
};

// `lines` of the stub's log that begin with `kind`.
std::vector<std::string> logged(const test::CatalogWorld& world, const std::string& kind) {
  // The kind is matched with its trailing tab, so "load" does not match a line whose first field
  // merely begins with "load".
  std::vector<std::string> out;
  for (const auto& line : world.mainApplicationLog()) {
    if (line.rfind(kind + "\t", 0) == 0) out.push_back(line);
  }
  return out;
}

}  // namespace

TEST(CatalogActions, ProfileInstallRunUninstall) {
  ProfileWorld world;
  ProfilesTab tab(world.w.context);
  tab.build("2d");
  ASSERT_EQ(tab.rowCount(), 1);
  EXPECT_EQ(tab.view(0).installCaption, "Install");

  // Installing extracts the profile and keeps the downloaded archive in the download folder under
  // appDir. Afterwards Install is disabled and Run is enabled.
  EXPECT_EQ(tab.rowAction(0, kRowActionInstall), 1);
  EXPECT_TRUE(world.exists(world.profileFolder() + "\\Lumivant.Lpb"));
  EXPECT_TRUE(world.exists(world.w.appDir.string() + "/_LumivantInstallData/DemoProfiles/Demo_Blob_1.0.zip"));
  EXPECT_TRUE(tab.rows[0].installed);
  EXPECT_FALSE(tab.view(0).installEnabled);
  EXPECT_TRUE(tab.view(0).runEnabled);

  EXPECT_EQ(tab.rowAction(0, kRowActionRun), 1);
  const std::string load = "load\t" + world.profileFolder() + "\tfound";
  // The run starts the stub in the background, so the test polls its log for exactly one load
  // line; on failure it prints the machine log.
  EXPECT_TRUE(test::waitFor([&] { return logged(world, "load") == std::vector<std::string>{load}; }))
      << test::readFile(world.w.machineDir / "lumivant.log");
  EXPECT_TRUE(world.closeMainApplications());

  // Uninstall removes the whole profile folder and puts the buttons back to the not-installed
  // state.
  EXPECT_EQ(tab.rowAction(0, kRowActionUninstall), 1);
  EXPECT_FALSE(world.exists(world.profileFolder()));
  EXPECT_TRUE(tab.view(0).installEnabled);
  EXPECT_FALSE(tab.view(0).uninstallEnabled);
  EXPECT_TRUE(world.messages().empty());
}

TEST(CatalogActions, RunWithoutTheRuntimeReportsTheShellsCode) {
  test::CatalogWorld world;
  test::writeFile(world.host(catalogListPath(world.w.context, CatalogKind::DemoProfiles)),
                  "[2D]\nName=Blob\nURL=http://h/b.zip\n");
  ProfilesTab tab(world.w.context);
  tab.build("2d");
  // No runtime is installed here, so the launch fails, -1 is returned and the message carries the
  // code 2.
  EXPECT_EQ(tab.runProfile(0), -1);
  EXPECT_EQ(world.messages(), std::vector<std::string>{"Unable to launch the profile. Error code - 2"});
}

TEST(CatalogActions, UpgradeWhileTwoInstancesRunAsksOnce) {
  ProfileWorld world;
  world.installVersion("0.9");
  const std::string program = world.host(std::string(test::kCatalogRuntimeFolder) + "Lumivant.exe").string();
  // Two stub instances are started on the same machine folder. ChildProcess kills them when the
  // test ends.
  test::ChildProcess first(program, {"--machine", world.w.machineDir.string(), "--no-window"});
  test::ChildProcess second(program, {"--machine", world.w.machineDir.string(), "--no-window"});
  ASSERT_TRUE(test::waitFor([&] { return main_application::countRunningMainApplications(*world.w.machine) == 2; }));

  ProfilesTab tab(world.w.context);
  tab.build("2d");
  ASSERT_EQ(tab.view(0).installCaption, "Upgrade");
  EXPECT_EQ(tab.view(0).nameLabel, "Blob Analysis 0.9");

  // Unscripted, the question is answered No: nothing changes.
  EXPECT_EQ(tab.rowAction(0, kRowActionInstall), -1);
  const auto asked = world.w.ui.asked();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].id, QuestionId::ProfileUpgradeRunning);
  EXPECT_EQ(asked[0].style, win::MB_YESNO);
  EXPECT_EQ(asked[0].text, kProfileUpgradeRunningQuestion);
  EXPECT_EQ(world.installedVersion(), "0.9");
  EXPECT_EQ(tab.view(0).installCaption, "Upgrade");
  EXPECT_TRUE(logged(world, "upgrade").empty());

  world.w.ui.clear();
  world.w.ui.answer(QuestionId::ProfileUpgradeRunning, win::IDYES);
  // After Yes the upgrade runs once. The stub logs the folder, the archive path with backslashes,
  // and the old and new versions. The user interface then shows the question, a wait notice and
  // its closing, and leaves no notice open.
  EXPECT_EQ(tab.rowAction(0, kRowActionInstall), 1);
  EXPECT_EQ(world.installedVersion(), "1.0");
  EXPECT_EQ(tab.view(0).installCaption, "Install");
  EXPECT_FALSE(tab.view(0).installEnabled);
  const std::string archive = world.w.appDir.string() + "\\_LumivantInstallData\\DemoProfiles\\Demo_Blob_1.0.zip";
  EXPECT_EQ(logged(world, "upgrade"),
            std::vector<std::string>{"upgrade\t" + world.profileFolder() + "\t" + archive + "\t0.9\t1.0"});
  std::vector<std::string> kinds;
  for (const auto& a : world.w.ui.asked()) kinds.push_back(a.kind);
  EXPECT_EQ(kinds, (std::vector<std::string>{"messageBox", "pleaseWait", "pleaseWaitClosed"}));
  EXPECT_EQ(world.w.ui.openWaitNotices(), 0);
}

TEST(CatalogActions, UpgradeWithoutInstancesAsksNothing) {
  ProfileWorld world;
  world.installVersion("1.1");
  ProfilesTab tab(world.w.context);
  tab.build("2d");
  ASSERT_EQ(tab.view(0).installCaption, "Upgrade");
  // An installed 1.1 is also offered as an upgrade, and installing replaces it with 1.0. No
  // message box appears because no instance is running.
  EXPECT_EQ(tab.rowAction(0, kRowActionInstall), 1);
  EXPECT_EQ(world.installedVersion(), "1.0");
  for (const auto& a : world.w.ui.asked()) EXPECT_NE(a.kind, "messageBox") << a.text;
}

TEST(CatalogActions, TutorialInstallRunPdfRemove) {
  test::CatalogWorld world;
  world.installRuntime();
  const fs::path profileZip = world.w.dir.path() / "profile.zip";
  // The tutorial archive nests a real profile archive, built here with writeZip, beside its PDF.
  ASSERT_TRUE(test::writeZip(profileZip, test::profileEntries("TutorialFirst", "1.0")));
  world.putZip("Tutorial_First.zip", {{"First.pdf", "%PDF-1.4"}, {"TutorialFirst.zip", test::readFile(profileZip)}});
  test::writeFile(world.host(catalogListPath(world.w.context, CatalogKind::Tutorials)),
                  format("[T01 Getting Started]\nCaption=Your First Inspection\nName=T01_First\n"
                         "ProfileName=TutorialFirst\nProfileZIP=TutorialFirst.zip\nURL=%s\nPDFName=First.pdf\n",
                         world.url("Tutorial_First.zip")));
  const fs::path bin = world.w.dir.path() / "bin";
  test::writeFile(bin / "xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + (bin / "opened.txt").string() + "'\n");
  fs::permissions(bin / "xdg-open", fs::perms::owner_all);
  // Putting bin first in PATH makes the script be found before any installed opener.
  test::EnvironmentOverride path("PATH", bin.string() + ":" + std::getenv("PATH"));

  TutorialsTab tab(world.w.context);
  tab.build(" getting started");
  EXPECT_EQ(tab.rowAction(0, kRowActionInstall), 1);
  EXPECT_TRUE(world.exists(world.folders.tutorialsFolder + "T01_First\\First.pdf"));
  EXPECT_TRUE(world.exists(world.folders.profilesFolder + "TutorialFirst\\Lumivant.Lpb"));
  EXPECT_EQ(tab.view(0).statusLabel, "Installed");

  EXPECT_EQ(tab.rowAction(0, kRowActionRun), 1);
  const std::string load = "load\t" + world.folders.profilesFolder + "TutorialFirst\tfound";
  EXPECT_TRUE(test::waitFor([&] { return logged(world, "load") == std::vector<std::string>{load}; }));
  EXPECT_TRUE(world.closeMainApplications());

  EXPECT_EQ(tab.rowAction(0, kRowActionOpenPdf), 1);
  // The opener runs in the background; readFile returns an empty string until the file exists.
  EXPECT_TRUE(test::waitFor([&] { return !test::readFile(bin / "opened.txt").empty(); }));
  EXPECT_EQ(test::readFile(bin / "opened.txt"),
            world.host(world.folders.tutorialsFolder + "T01_First\\First.pdf").string() + "\n");

  // Uninstall removes the tutorial folder and the profile it installed, but keeps the tutorials
  // folder itself.
  EXPECT_EQ(tab.rowAction(0, kRowActionUninstall), 1);
  EXPECT_FALSE(world.exists(world.folders.tutorialsFolder + "T01_First"));
  EXPECT_FALSE(world.exists(world.folders.profilesFolder + "TutorialFirst"));
  EXPECT_TRUE(world.exists(world.folders.tutorialsFolder));
  EXPECT_EQ(tab.view(0).statusLabel, "Not Installed");
  EXPECT_TRUE(world.messages().empty());
}

TEST(CatalogActions, TutorialWhoseProfileArchiveFails) {
  test::CatalogWorld world;
  // The nested profile archive is not a zip, so extraction fails at the second stage.
  world.putZip("Tutorial_Bad.zip", {{"Bad.pdf", "%PDF-1.4"}, {"BadProfile.zip", "this is no zip"}});
  test::writeFile(world.host(catalogListPath(world.w.context, CatalogKind::Tutorials)),
                  format("[T Basics]\nCaption=Bad\nProfileName=BadProfile\nProfileZIP=BadProfile.zip\n"
                         "URL=%s\nPDFName=Bad.pdf\n",
                         world.url("Tutorial_Bad.zip")));
  TutorialsTab tab(world.w.context);
  tab.build(" basics");
  // The install returns -1, yet the PDF from the first stage stays on disk and the row still reads
  // Not Installed with Install enabled.
  EXPECT_EQ(tab.rowAction(0, kRowActionInstall), -1);
  const auto texts = world.messages();
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts.back(), "Error: Unable to extract the tutorial files 2. Please try again.");
  EXPECT_TRUE(world.exists(world.folders.tutorialsFolder + "Bad\\Bad.pdf"));
  EXPECT_EQ(tab.view(0).statusLabel, "Not Installed");
  EXPECT_TRUE(tab.view(0).installEnabled);
}

TEST(CatalogActions, TemplateInstallAndAnUninstallThatRevealsTheOlderVersion) {
  test::CatalogWorld world;
  world.putZip("Template_Cls_1.0.1.0.zip", {{"Cls_1.0.1.0/Cls.lvt", "[Template]"}});
  test::writeFile(world.host(catalogListPath(world.w.context, CatalogKind::Templates)),
                  format("[Inspection]\nName=Cls Template\nClassName=Cls\nVersionLabel=1.0.1.0\nURL=%s\n",
                         world.url("Template_Cls_1.0.1.0.zip")));
  fs::create_directories(world.host(world.folders.templatesFolder + "Cls_1.0.0.9"));
  TemplatesTab tab(world.w.context);
  tab.build("inspection");
  EXPECT_EQ(tab.rows[0].versionState, 1);
  EXPECT_EQ(tab.view(0).nameLabel, "Cls Template 1.0.0.9");

  EXPECT_EQ(tab.rowAction(0, kRowActionInstall), 1);
  EXPECT_TRUE(world.exists(world.folders.templatesFolder + "Cls_1.0.1.0\\Cls.lvt"));
  EXPECT_EQ(tab.rows[0].installedVersion, "1.0.1.0");
  EXPECT_EQ(tab.view(0).nameLabel, "Cls Template");
  EXPECT_FALSE(tab.view(0).installEnabled);

  EXPECT_EQ(tab.rowAction(0, kRowActionUninstall), 1);
  EXPECT_FALSE(world.exists(world.folders.templatesFolder + "Cls_1.0.1.0"));
  EXPECT_EQ(tab.rows[0].installedVersion, "1.0.0.9");
  EXPECT_EQ(tab.rows[0].versionState, 1);
  EXPECT_TRUE(tab.view(0).installEnabled);
  EXPECT_FALSE(tab.view(0).uninstallEnabled);
  EXPECT_TRUE(world.messages().empty());
}

TEST(CatalogActions, ResourcePdfIsFetchedOnceAndOpenedFromTheCache) {
  test::CatalogWorld world;
  world.put("Manual.PDF", "%PDF-1.4 manual");
  test::writeFile(world.host(catalogListPath(world.w.context, CatalogKind::Resources)),
                  format("[R01 Documentation]\nName=Manual\nURL=%s\n[R02 Documentation]\nName=Bare\nURL=Bare.pdf\n",
                         world.url("Manual.PDF")));
  const fs::path bin = world.w.dir.path() / "bin";
  test::writeFile(bin / "xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + (bin / "opened.txt").string() + "'\n");
  fs::permissions(bin / "xdg-open", fs::perms::owner_all);
  test::EnvironmentOverride path("PATH", bin.string() + ":" + std::getenv("PATH"));
  ResourcesTab tab(world.w.context);
  tab.build(" documentation");
  // The PDF is opened twice, but the server sees a single request; the second open uses the cached
  // copy in the download folder under appDir.
  EXPECT_EQ(tab.rowAction(0, kRowActionOpenPdf), 1);
  EXPECT_EQ(tab.rowAction(0, kRowActionOpenPdf), 1);
  const std::string cached = world.w.appDir.string() + "/_LumivantInstallData/Resources/Manual.PDF";
  EXPECT_TRUE(test::waitFor([&] { return test::readFile(bin / "opened.txt") == cached + "\n" + cached + "\n"; }))
      << test::readFile(bin / "opened.txt");
  EXPECT_EQ(world.server.requestCount(), 1u);

  world.w.ui.clear();
  // The bare URL "Bare.pdf" yields a parse error and then a failed-hyperlink message, and the
  // action returns -1.
  EXPECT_EQ(tab.rowAction(1, kRowActionOpenPdf), -1);
  EXPECT_EQ(world.messages(),
            (std::vector<std::string>{
                "Error: Unable to parse the download path for the selected resource. Please try again.",
                "Unable to open hyperlink:\n\nUnknown Error (-1) occurred."}));
}
