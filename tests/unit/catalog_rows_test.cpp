// The detected state of catalog rows and what their controls show, from
// what lies on disk; and list values that would leave their content root.
#include <gtest/gtest.h>

#include "catalogs/profile_rows.h"
#include "catalogs/template_rows.h"
#include "catalogs/tutorial_rows.h"
#include "support/catalog_fixtures.h"

namespace fs = std::filesystem;
using namespace lv;

namespace {

// Writes a parsed version as four dotted numbers so the cases can be written as text; nullopt
// means the parser refused the text.
std::optional<std::string> versionOf(std::optional<TemplateVersion> v) {
  if (!v) return std::nullopt;
  return format("%d.%d.%d.%d", (*v)[0], (*v)[1], (*v)[2], (*v)[3]);
}

}  // namespace

TEST(TemplateVersions, Parse) {
  const struct {
    const char* text;
    std::optional<std::string> folder;  // parseFolderVersion
    std::optional<std::string> label;   // parseVersionLabel
  } cases[] = {
      // A label's parts are read with atoi: text before a number reads 0.
      {"Cls_1.2.3.4", "1.2.3.4", "0.2.3.4"},
      {"Cls_x_1.0.0.0", "1.0.0.0", "0.0.0.0"},
      {"Cls_backup", std::nullopt, std::nullopt},
      {"Cls_1.2.3.", std::nullopt, std::nullopt},
      {"Cls_.1.2.3", std::nullopt, "0.1.2.3"},
      {"Cls_1..2.3", std::nullopt, std::nullopt},
      {"Cls_01.2.3.4", "1.2.3.4", "0.2.3.4"},
      {"1.2.3.4", std::nullopt, "1.2.3.4"},
      {"01.2.3.4", std::nullopt, "1.2.3.4"},
      {"1.2.3", std::nullopt, std::nullopt},
      {"1.2.3.4.5", std::nullopt, "1.2.3.4"},
      {"1.2..4", std::nullopt, std::nullopt},
      {"", std::nullopt, std::nullopt},
  };
  // Each text goes through both parsers, so one row shows how the two differ on the same input.
  for (const auto& c : cases) {
    EXPECT_EQ(versionOf(parseFolderVersion(c.text)), c.folder) << c.text;
    EXPECT_EQ(versionOf(parseVersionLabel(c.text)), c.label) << c.text;
  }
}

// Each row gives the version folders under the templates root, the server's VersionLabel, and the
// expected installedVersion, versionState, name label and button states.
TEST(TemplateRows, StatesFromVersionFolders) {
  const struct {
    std::vector<std::string> folders;
    std::string server;
    std::string installed;
    int state;
    std::string nameLabel;
    bool install;
    bool uninstall;
  } cases[] = {
      {{}, "1.0.0.0", "", 0, "Cls", true, false},
      {{"Cls_1.0.0.9", "Cls_1.0.1.0"}, "1.0.1.0", "1.0.1.0", 0, "Cls", false, true},
      {{"Cls_1.0.0.9"}, "1.0.1.0", "1.0.0.9", 1, "Cls 1.0.0.9", true, false},
      {{"Cls_2.0.0.0"}, "1.9.9.9", "2.0.0.0", 2, "Cls 2.0.0.0", false, true},
      {{"Cls_1.2.3.4"}, "01.2.3.4", "1.2.3.4", 0, "Cls", false, true},
      {{"Cls_backup", "Cls_1.0.0.0"}, "1.0.0.0", "1.0.0.0", 0, "Cls", false, true},
      {{"Cls_x_1.0.0.0"}, "1.0.0.0", "1.0.0.0", 0, "Cls", false, true},
      // A server version that is not four numbers is never higher.
      {{"Cls_1.0.0.0"}, "latest", "1.0.0.0", 0, "Cls", false, true},
      {{"Cls_backup"}, "1.0.0.0", "", 0, "Cls", true, false},
      {{"Other_1.0.0.0"}, "1.0.0.0", "", 0, "Cls", true, false},
  };
  for (const auto& c : cases) {
    test::CatalogWorld world;
    for (const auto& f : c.folders) fs::create_directories(world.host(world.folders.templatesFolder + f));
    // Folders are matched against Cls. detectTemplate sets installedVersion and versionState,
    // which start empty and 0.
    TemplateRow row{"Cls", "Cls", "http://h/Cls.zip", {}, c.server, 0};
    detectTemplate(world.w.context, row, world.folders.templatesFolder);
    const TemplateRowView view = templateRowView(row);
    // The label names the server version and the folder count, which is enough to tell the cases
    // apart.
    const std::string what = c.server + " over " + std::to_string(c.folders.size()) + " folders";
    EXPECT_EQ(row.installedVersion, c.installed) << what;
    EXPECT_EQ(row.versionState, c.state) << what;
    EXPECT_EQ(view.nameLabel, c.nameLabel) << what;
    EXPECT_EQ(view.installEnabled, c.install) << what;
    EXPECT_EQ(view.uninstallEnabled, c.uninstall) << what;
    // Whatever the state, a template row reads Install and shows the server's version, not the
    // installed one.
    EXPECT_EQ(view.installCaption, "Install");
    EXPECT_EQ(view.versionLabel, c.server);
  }
}

// Each case sets whether the profile file and General.Ini lie in the class folder, the INI's line
// under [Identification], and the server's VersionLabel.
TEST(ProfileRows, StatesFromTheProfileFolder) {
  const struct {
    bool lpb;
    const char* settings;  // nullptr: no General.Ini
    std::string server;
    bool installed;
    std::string caption;
    std::string nameLabel;
    bool install, uninstall, run;
  } cases[] = {
      {false, nullptr, "1.0", false, "Install", "Blob", true, false, false},
      {true, nullptr, "1.0", false, "Install", "Blob", true, false, false},
      {false, "VersionLabel=1.0", "1.0", false, "Install", "Blob", true, false, false},
      {true, "VersionLabel=1.0", "1.0", true, "Install", "Blob", false, true, true},
      {true, "VersionLabel=1.0", "1.1", true, "Upgrade", "Blob 1.0", true, true, true},
      {true, "VersionLabel=1.0", "0.9", true, "Upgrade", "Blob 1.0", true, true, true},
      // The list's value keeps its blank, the INI value loses it: they differ.
      {true, "VersionLabel=1.0", "1.0 ", true, "Upgrade", "Blob 1.0", true, true, true},
      {true, "", "1.0", true, "Upgrade", "Blob", true, true, true},
  };
  // A profile counts as installed only when both files are present. Then any difference between
  // the INI's VersionLabel and the server's, higher or lower, turns the caption to Upgrade and
  // adds the installed version to the name. The exception is an INI with no version, as in the
  // last case. Run follows installed.
  for (const auto& c : cases) {
    test::CatalogWorld world;
    // The folder is named after the class, BlobClass, not after the display name Blob.
    const std::string folder = world.folders.profilesFolder + "BlobClass\\";
    fs::create_directories(world.host(folder));
    if (c.lpb) test::writeFile(world.host(folder + "Lumivant.Lpb"), "profile");
    if (c.settings) test::writeFile(world.host(folder + "General.Ini"), std::string("[Identification]\n") + c.settings);
    ProfileRow row{"Blob", "BlobClass", "http://h/b.zip", {}, c.server, false};
    // detectProfile decides installed from the files alone; row.installed starts false.
    detectProfile(world.w.context, row, world.folders.profilesFolder);
    const ProfileRowView view = profileRowView(row);
    // The label names the case's INI line and server version.
    const std::string what = std::string(c.settings ? c.settings : "none") + " / " + c.server;
    EXPECT_EQ(row.installed, c.installed) << what;
    EXPECT_EQ(view.installCaption, c.caption) << what;
    EXPECT_EQ(view.nameLabel, c.nameLabel) << what;
    EXPECT_EQ(view.installEnabled, c.install) << what;
    EXPECT_EQ(view.uninstallEnabled, c.uninstall) << what;
    EXPECT_EQ(view.runEnabled, c.run) << what;
    EXPECT_EQ(view.versionLabel, c.server) << what;
  }
}

// The list gives no ClassName, so the row's class becomes its Name and the installed files under
// "Edge Detection" are found. The tab "2d" matches the [2D] section ignoring case.
TEST(ProfileRows, ClassNameDefaultsToTheDisplayName) {
  test::CatalogWorld world;
  test::writeFile(world.host(catalogListPath(world.w.context, CatalogKind::DemoProfiles)),
                  "[2D]\nName=Edge Detection\nVersionLabel=1.1\nURL=http://h/e.zip\n");
  test::writeFile(world.host(world.folders.profilesFolder + "Edge Detection\\Lumivant.Lpb"), "p");
  test::writeFile(world.host(world.folders.profilesFolder + "Edge Detection\\General.Ini"),
                  "[Identification]\nVersionLabel=1.1\n");
  ProfilesTab tab(world.w.context);
  tab.build("2d");
  ASSERT_EQ(tab.rowCount(), 1);
  EXPECT_EQ(tab.rows[0].className, "Edge Detection");
  EXPECT_TRUE(tab.rows[0].installed);
  // itemState reports the detected install as the text "Installed".
  EXPECT_EQ(tab.itemState(0).state, "Installed");
}

// Only the case with both the tutorial's profile and its PDF counts as installed. Every control
// follows that one flag, with Install working the other way round.
TEST(TutorialRows, InstalledNeedsTheProfileAndThePdf) {
  const struct {
    bool profile;
    bool pdf;
    bool installed;
  } cases[] = {{false, false, false}, {true, false, false}, {false, true, false}, {true, true, true}};
  for (const auto& c : cases) {
    test::CatalogWorld world;
    // No Name: the caption is the tutorial's folder.
    test::writeFile(world.host(catalogListPath(world.w.context, CatalogKind::Tutorials)),
                    "[T1 Basics]\nCaption=First Steps\nProfileName=TutProfile\nProfileZIP=TutProfile.zip\n"
                    "URL=http://h/t.zip\nPDFName=First.pdf\n");
    // The profile is looked for under ProfileName in the profiles root, and the PDF under the
    // tutorial's caption folder in the tutorials root.
    if (c.profile) test::writeFile(world.host(world.folders.profilesFolder + "TutProfile\\Lumivant.Lpb"), "p");
    if (c.pdf) test::writeFile(world.host(world.folders.tutorialsFolder + "First Steps\\First.pdf"), "%PDF");
    TutorialsTab tab(world.w.context);
    // The tab name is the section's category, the text from its first blank on, matched ignoring
    // case, so "[T1 Basics]" falls under " basics".
    tab.build(" basics");
    ASSERT_EQ(tab.rowCount(), 1);
    const TutorialRowView view = tab.view(0);
    EXPECT_EQ(tab.rows[0].name, "First Steps");
    EXPECT_EQ(view.statusLabel, c.installed ? "Installed" : "Not Installed");
    EXPECT_EQ(view.installEnabled, !c.installed);
    EXPECT_EQ(view.removeEnabled, c.installed);
    EXPECT_EQ(view.runEnabled, c.installed);
    EXPECT_EQ(view.pdfEnabled, c.installed);
  }
}

// A list value that becomes a path and is no plain name: each action shows
// the catalog's parse message and touches nothing; detection says not
// installed. The sentinel beside the content roots stays.
TEST(CatalogRows, UnsafeNamesTouchNothing) {
  // Each case has one row whose ClassName, ProfileName or VersionLabel would become a path but is
  // not a plain name: "..", a value carrying quotes and a second argument, a chain of parent
  // folders, ".", or "*". The listed actions are tried one after another on that row.
  const struct {
    CatalogKind kind;
    std::string list;
    const char* tab;
    std::vector<int> actions;
    const char* message;
  } cases[] = {
      {CatalogKind::DemoProfiles, "[2D]\nName=x\nClassName=..\nVersionLabel=1\nURL=http://h/p.zip\n", "2d",
       {kRowActionUninstall, kRowActionInstall, kRowActionRun},
       "Error: Unable to parse the download path for the selected profile. Please try again."},
      {CatalogKind::DemoProfiles, "[2D]\nName=x\nClassName=a\" \"UPGRADE=C:\\evil.zip\nURL=http://h/p.zip\n", "2d",
       {kRowActionRun, kRowActionInstall, kRowActionUninstall},
       "Error: Unable to parse the download path for the selected profile. Please try again."},
      {CatalogKind::Tutorials,
       "[T Basics]\nCaption=\nProfileName=..\\..\nProfileZIP=p.zip\nURL=http://h/t.zip\nPDFName=t.pdf\n", " basics",
       {kRowActionUninstall, kRowActionInstall, kRowActionOpenPdf, kRowActionRun},
       "Error: Unable to parse the download path for the selected tutorial. Please try again."},
      {CatalogKind::Tutorials,
       "[T Basics]\nCaption=c\nName=ok\nProfileName=.\nProfileZIP=p.zip\nURL=http://h/t.zip\nPDFName=t.pdf\n",
       " basics", {kRowActionUninstall},
       "Error: Unable to parse the download path for the selected tutorial. Please try again."},
      {CatalogKind::Templates, "[Insp]\nName=t\nClassName=Other\nVersionLabel=..\\..\\..\nURL=http://h/t.zip\n", "insp",
       {kRowActionUninstall},
       "Error: Unable to parse the download path for the selected template. Please try again."},
      {CatalogKind::Templates, "[Insp]\nName=t\nClassName=*\nVersionLabel=1.0.0.0\nURL=http://h/t.zip\n", "insp",
       {kRowActionUninstall, kRowActionInstall},
       "Error: Unable to parse the download path for the selected template. Please try again."},
  };
  for (const auto& c : cases) {
    test::CatalogWorld world;
    test::writeFile(world.host(catalogListPath(world.w.context, c.kind)), c.list);
    // Every root holds a folder that an unsafe name would match, and a
    // sentinel lies beside the roots.
    const fs::path sentinel = world.host(world.folders.profilesFolder).parent_path().parent_path() / "sentinel.txt";
    test::writeFile(sentinel, "keep");
    for (const std::string& root :
         {world.folders.profilesFolder, world.folders.tutorialsFolder, world.folders.templatesFolder}) {
      // Every root gets a folder holding both a profile file and General.Ini, which a wildcard or
      // parent-folder value could reach if it were used as a path.
      test::writeFile(world.host(root + "Cls_1.0.0.0\\Lumivant.Lpb"), "keep");
      test::writeFile(world.host(root + "Cls_1.0.0.0\\General.Ini"), "[Identification]\nVersionLabel=1\n");
    }
    auto tab = makeCatalogTab(world.w.context, c.kind);
    tab->build(c.tab);
    ASSERT_EQ(tab->rowCount(), 1) << c.list;
    // Detection must not count the row as installed, even though such folders lie in every root.
    EXPECT_FALSE(tab->itemState(0).installed) << c.list;
    for (int action : c.actions) {
      // Clearing before each action means the message check sees only that action's message.
      world.w.ui.clear();
      EXPECT_EQ(tab->rowAction(0, action), -1) << c.list << " action " << action;
      EXPECT_EQ(world.messages(), std::vector<std::string>{c.message}) << c.list << " action " << action;
    }
    // The sentinel above the roots, and each root's folder, must survive every action.
    EXPECT_TRUE(fs::exists(sentinel)) << c.list;
    for (const std::string& root :
         {world.folders.profilesFolder, world.folders.tutorialsFolder, world.folders.templatesFolder}) {
      EXPECT_TRUE(world.exists(root + "Cls_1.0.0.0\\Lumivant.Lpb")) << c.list;
    }
    // No server request and an empty main log show that each action stopped before any download
    // began.
    EXPECT_EQ(world.server.requestCount(), 0u) << c.list;
    EXPECT_TRUE(world.mainApplicationLog().empty());
  }
}

TEST(CatalogRows, RowActionMessages) {
  test::CatalogWorld world;
  test::writeFile(world.host(catalogListPath(world.w.context, CatalogKind::Templates)),
                  "[Insp]\nName=t\nURL=http://h/t.zip\nVersionLabel=1.0.0.0\n");
  // Rows 1 and -1 lie outside the single built row, as does row 5 with the unknown action 9, and
  // each of these gets the locate message. Run and Open PDF on the real template row get the
  // unexpected-operation message instead.
  const struct {
    int row;
    int action;
    const char* message;
  } cases[] = {
      {1, kRowActionInstall, "Error: Unable to locate the download path for the selected template. Please try again."},
      {-1, kRowActionInstall, "Error: Unable to locate the download path for the selected template. Please try again."},
      {5, 9, "Error: Unable to locate the download path for the selected template. Please try again."},
      {0, kRowActionRun, "Error: Unexpected operation. Please try again."},
      {0, kRowActionOpenPdf, "Error: Unexpected operation. Please try again."},
  };
  // The tab is built once for all cases, and each case clears the UI so that exactly one message
  // is expected.
  TemplatesTab tab(world.w.context);
  tab.build("insp");
  for (const auto& c : cases) {
    world.w.ui.clear();
    EXPECT_EQ(tab.rowAction(c.row, c.action), -1);
    EXPECT_EQ(world.messages(), std::vector<std::string>{c.message}) << c.row << " " << c.action;
  }
}
