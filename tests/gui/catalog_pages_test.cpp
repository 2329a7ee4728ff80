// The catalog pages as a user meets them: tabs and rows from a list served
// on the loopback address, the refresh button and its fallback, the
// not-available dialog, the resources' two columns of links, and the row
// buttons driving the catalog actions.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <algorithm>
#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "catalogs/catalog_kind.h"
#include "controls/dynamic_button.h"
#include "controls/dynamic_hyperlink.h"
#include "core/download_server.h"
#include "core/installer_constants.h"
#include "pages/catalogs/catalog_tab_ctrl.h"
#include "pages/catalogs/catalog_tab_page.h"
#include "pages/catalogs/install_demo_profiles.h"
#include "pages/catalogs/install_lumivant_resources_dynamic.h"
#include "pages/catalogs/install_templates.h"
#include "pages/catalogs/install_tutorials.h"
#include "platform/registry.h"
#include "platform/shell_execute.h"
#include "platform/text.h"
#include "page_checks.h"
#include "support/program_fixtures.h"
#include "support/catalog_fixtures.h"
#include "support/test_support.h"
#include "support/test_zip_builder.h"

namespace fs = std::filesystem;
using namespace lv;

namespace {

// A scripted user interface that can act once while a progress dialog
// runs, as the wizard's event loop does while a modal dialog is up.
class ActingUserInterface : public ScriptedUserInterface {
 public:
  // Fired at most once, during the next progress dialog, then cleared.
  std::function<void()> duringProgress;
  int runProgress(ProgressSession& session) override {
    // std::exchange clears the callback before it runs, so a progress dialog opened from inside it
    // does not fire it again; the base class still runs the dialog afterwards.
    if (auto once = std::exchange(duringProgress, nullptr)) once();
    return ScriptedUserInterface::runProgress(session);
  }
};

// The catalog world whose pages talk to the user through an interface that
// can act during a progress dialog.
struct PagesWorld : test::CatalogWorld {
  // Declared before context, which is built from it, since members are initialized in declaration
  // order; the base CatalogWorld, and with it w, is ready before either.
  std::shared_ptr<ActingUserInterface> acting = std::make_shared<ActingUserInterface>();
  AppContext context = w.context.withUserInterface(acting);
  ActingUserInterface& ui = *acting;
  const fs::path appDir = w.appDir;

  // Only entries of kind "messageBox" count, in the order they were asked.
  std::vector<std::string> boxes() const {
    std::vector<std::string> texts;
    for (const auto& a : ui.asked())
      if (a.kind == "messageBox") texts.push_back(a.text);
    return texts;
  }
  long countBoxes(const std::string& text) const {
    const auto all = boxes();
    // Counts exact text matches only.
    return std::count(all.begin(), all.end(), text);
  }
};

// A line list of sections, each "[section]" with Name, ClassName,
// VersionLabel and URL.
struct LineItem {
  std::string section;
  std::string name;
  std::string version = "1.0.0.0";
  std::string url = {};
};
std::string lineList(const std::vector<LineItem>& items) {
  std::string text;
  for (const LineItem& i : items)
    text += "[" + i.section + "]\r\nName=" + i.name + "\r\nClassName=" + i.name + "\r\nVersionLabel=" + i.version +
            "\r\nURL=" + i.url + "\r\n\r\n";
  return text;
}

// Both handlers run in the order the wizard calls them, so the tabs and rows exist when the page
// is returned.
template <typename Page>
std::unique_ptr<Page> openPage(PagesWorld& w) {
  auto page = std::make_unique<Page>(w.context);
  page->OnInitDialog();
  page->OnSetActive();
  return page;
}

std::vector<std::string> tabTexts(const DCatalogTabCtrl& tabs) {
  std::vector<std::string> texts;
  for (int i = 0; i < tabs.tabBar()->count(); ++i) texts.push_back(tabs.tabBar()->tabText(i).toStdString());
  return texts;
}

// The catalog page's controls apart, its tab page within the tab control.
void expectCatalogLayout(const lvDCatalogPage& page) {
  const DCatalogTabCtrl& tabs = *page.tabCtrl();
  // With no tab page the not-available dialog is checked in its place; the cast gives the
  // conditional's two branches one type.
  const QWidget* onTabs = tabs.tabPage() ? static_cast<const QWidget*>(tabs.tabPage()) : tabs.notAvailableDialog();
  ASSERT_NE(onTabs, nullptr);
  // The chosen widget must lie wholly inside the tab control.
  EXPECT_TRUE(tabs.geometry().contains(onTabs->geometry()));
  test::expectControlsInTheBodyApart(page, {onTabs});
}

// Controls are found by an object name equal to the decimal id, searching all descendants; an
// absent id gives nullptr.
template <typename T>
T* control(const QWidget& parent, int id) {
  return parent.findChild<T*>(QString::number(id));
}

// Only direct children of the tab page with the label id count, in creation order; for the row
// catalogs that is name then version for each row.
std::vector<std::string> labelTexts(const QWidget& tabPage) {
  std::vector<std::string> texts;
  for (QLabel* l : tabPage.findChildren<QLabel*>(QString::number(kLabelId), Qt::FindDirectChildrenOnly))
    texts.push_back(l->text().toStdString());
  return texts;
}

}  // namespace

TEST(CatalogPages, TabsFromTheServedListInOrderOfFirstSection) {
  PagesWorld w;
  // "2d" differs from "2D" only in case and joins that tab, so three sections make two tabs, the
  // first with two rows, and the tab keeps the first spelling.
  w.put("526demo.txt", lineList({{"2D", "Blobs"}, {"3D", "Cloud"}, {"2d", "Edges"}}));
  auto page = openPage<lvDInstallDemoProfiles>(w);
  DCatalogTabCtrl* tabs = page->tabCtrl();
  ASSERT_NE(tabs, nullptr);
  EXPECT_EQ(tabs->objectName(), "1129");
  // Tabs appear in the order of their first section.
  EXPECT_EQ(tabTexts(*tabs), (std::vector<std::string>{"2D", "3D"}));
  EXPECT_EQ(tabs->currentTabName(), "2D");
  // The tab 2D holds the sections 2D and 2d.
  ASSERT_NE(tabs->tabPage(), nullptr);
  EXPECT_EQ(tabs->tabPage()->rowCount(), 2);
  // The tab page fills the tab control's display area.
  EXPECT_EQ(tabs->tabPage()->geometry(), tabs->displayRect());
  EXPECT_TRUE(tabs->tabPage()->isEnabled());
  EXPECT_TRUE(w.boxes().empty());

  // Changing the tab replaces the tab page, so it is fetched again after the switch.
  tabs->tabBar()->setCurrentIndex(1);
  EXPECT_EQ(tabs->currentTabName(), "3D");
  ASSERT_NE(tabs->tabPage(), nullptr);
  EXPECT_EQ(labelTexts(*tabs->tabPage()).front(), "Cloud");
}

TEST(CatalogPages, RowsStopAtEachCatalogsCapWithTheLastRowsIds) {
  struct Case {
    CatalogKind kind;
    int items;
    int rows;
    std::vector<int> lastIds;
  } cases[] = {
      {CatalogKind::DemoProfiles, 12, 9, {45024, 45025, 45026}},
      {CatalogKind::Templates, 12, 9, {45024, 45025}},
      {CatalogKind::Tutorials, 10, 8, {45028, 45029, 45030, 45031}},
  };
  // The cap is 9 rows for profiles and templates and 8 for tutorials. Row 0's buttons start at
  // 45000, so with three ids per row the ninth row, index 8, starts at 45000 + 3 × 8 = 45024, and
  // with four ids per tutorial row the eighth, index 7, starts at 45000 + 4 × 7 = 45028. Only two
  // ids of the template row are checked.
  for (const Case& c : cases) {
    SCOPED_TRACE(catalogInfo(c.kind).pageName);
    PagesWorld w;
    std::vector<LineItem> items;
    std::string ini;
    for (int i = 0; i < c.items; ++i) {
      const std::string name = format("Item%02d", i);
      // Item names are zero-padded, Item00 to Item11, each with its own archive URL on the server.
      items.push_back({"2D", name, "1.0.0.0", w.url(name + ".zip")});
      // The same items are also written as sectioned ini text, one "[TNN Basics]" section each
      // with caption, URL and profile fields, for the tutorials page.
      ini += format("[T%02d Basics]\nCaption=%s\nURL=%s\nProfileName=P%02d\nProfileZIP=p.zip\nPDFName=t.pdf\n", i,
                    name, w.url(name + ".zip"), i);
    }
    // Only the tutorials page gets the ini text; the other two get the line list.
    w.put(catalogInfo(c.kind).listFile, c.kind == CatalogKind::Tutorials ? ini : lineList(items));
    std::unique_ptr<lvDCatalogPage> page;
    if (c.kind == CatalogKind::DemoProfiles) page = openPage<lvDInstallDemoProfiles>(w);
    if (c.kind == CatalogKind::Templates) page = openPage<lvDInstallTemplates>(w);
    if (c.kind == CatalogKind::Tutorials) page = openPage<lvDInstallTutorials>(w);
    DCatalogTabPage* tabPage = page->tabCtrl()->tabPage();
    ASSERT_NE(tabPage, nullptr);
    EXPECT_EQ(tabPage->rowCount(), c.rows);
    for (int id : c.lastIds) {
      auto* button = control<DDynamicButton>(*tabPage, id);
      ASSERT_NE(button, nullptr) << id;
      // The last buttons belong to the last row and are owned by the tab page itself.
      EXPECT_EQ(button->rowIndex, c.rows - 1);
      EXPECT_EQ(button->owner, tabPage);
      // Row k starts at y = 5 + 28 k.
      EXPECT_EQ(button->y(), kRowTop + kRowPitch * (c.rows - 1));
      EXPECT_TRUE(tabPage->rect().contains(button->geometry())) << id;
    }
    // The id after the last checked one has no button, so nothing past the cap is built.
    EXPECT_EQ(control<DDynamicButton>(*tabPage, c.lastIds.back() + 1), nullptr);
    // The rows kept are the first items of the list.
    EXPECT_EQ(labelTexts(*tabPage).front(), "Item00");
    expectCatalogLayout(*page);
  }
}

TEST(CatalogPages, FailedRefreshKeepsTabsAndSelectionAndFallsBackOnce) {
  PagesWorld w;
  w.put("526demo.txt", lineList({{"2D", "Blobs"}, {"3D", "Cloud"}}));
  auto page = openPage<lvDInstallDemoProfiles>(w);
  page->tabCtrl()->tabBar()->setCurrentIndex(1);
  ASSERT_EQ(page->tabCtrl()->currentTabName(), "3D");

  // The list is gone from the server, and the cleared interface leaves only the refresh's own
  // messages to count.
  w.remove("526demo.txt");
  w.ui.clear();
  // 1097 is the refresh button's id on this page.
  QPushButton* refresh = control<QPushButton>(*page, 1097);
  ASSERT_NE(refresh, nullptr);
  EXPECT_TRUE(refresh->isVisibleTo(page.get()));
  QTest::mouseClick(refresh, Qt::LeftButton);

  // Exactly one fallback notice is raised for the failed refresh.
  EXPECT_EQ(w.countBoxes("Using default list of demo profiles."), 1);
  // The fallback keeps the tabs already shown, and the selected 3D tab with its row.
  EXPECT_EQ(tabTexts(*page->tabCtrl()), (std::vector<std::string>{"2D", "3D"}));
  EXPECT_EQ(page->tabCtrl()->currentTabName(), "3D");
  ASSERT_NE(page->tabCtrl()->tabPage(), nullptr);
  EXPECT_EQ(labelTexts(*page->tabCtrl()->tabPage()).front(), "Cloud");

  // A list that changed on the server: the selection follows the name, and
  // the first tab is taken when the name is gone.
  w.put("526demo.txt", lineList({{"New", "Fresh"}, {"3D", "Cloud"}}));
  // 3D is still in the new list, so it stays selected though the first tab changed.
  QTest::mouseClick(refresh, Qt::LeftButton);
  EXPECT_EQ(page->tabCtrl()->currentTabName(), "3D");
  // 3D is gone here, so the first tab, Other, is taken.
  w.put("526demo.txt", lineList({{"Other", "Fresh"}, {"New", "Cloud"}}));
  QTest::mouseClick(refresh, Qt::LeftButton);
  EXPECT_EQ(page->tabCtrl()->currentTabName(), "Other");
}

TEST(CatalogPages, NoListOrAnEmptyOneShowsTheNotAvailableText) {
  struct Case {
    const char* what;
    CatalogKind kind;
    std::optional<std::string> list;
    const char* text;
  } cases[] = {
      {"no list at all", CatalogKind::DemoProfiles, std::nullopt,
       "Error: Unable to get the list of demo profiles from the server.\nPlease try again."},
      {"an empty line list", CatalogKind::Templates, "",
       "Error: Unable to get the list of templates from the server.\nPlease try again."},
      {"no list of tutorials", CatalogKind::Tutorials, std::nullopt,
       "Error: Unable to get the list of tutorials from the server.\nPlease try again."},
      {"no list of resources", CatalogKind::Resources, std::nullopt,
       "Error: Unable to get the list of resources from the server.\nPlease try again."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PagesWorld w;
    // A nullopt list leaves the server without the file; the templates case serves an empty one.
    if (c.list) w.put(catalogInfo(c.kind).listFile, *c.list);
    std::unique_ptr<lvDCatalogPage> page;
    if (c.kind == CatalogKind::DemoProfiles) page = openPage<lvDInstallDemoProfiles>(w);
    if (c.kind == CatalogKind::Templates) page = openPage<lvDInstallTemplates>(w);
    if (c.kind == CatalogKind::Tutorials) page = openPage<lvDInstallTutorials>(w);
    if (c.kind == CatalogKind::Resources) page = openPage<lvDInstallLumivantResourcesDynamic>(w);
    DCatalogTabCtrl* tabs = page->tabCtrl();
    EXPECT_TRUE(tabs->noTabs());
    // With no tabs the bar still shows one tab whose text is a single space, and no tab name is
    // current.
    EXPECT_EQ(tabTexts(*tabs), (std::vector<std::string>{" "}));
    EXPECT_EQ(tabs->currentTabName(), "");
    EXPECT_EQ(tabs->tabPage(), nullptr);
    ASSERT_NE(tabs->notAvailableDialog(), nullptr);
    // The not-available dialog takes the tab page's place, filling the display area, with a
    // message naming the catalog.
    EXPECT_EQ(tabs->notAvailableDialog()->geometry(), tabs->displayRect());
    QLabel* text = control<QLabel>(*tabs->notAvailableDialog(), kMessageLineId);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text().toStdString(), c.text);
  }
}

TEST(CatalogPages, ResourcesShowTwoColumnsOfLinksInTheLinkColour) {
  PagesWorld w;
  std::string ini;
  // Seven of twelve sections of one tab go right; fifteen of another go left.
  for (int i = 0; i < 12; ++i)
    ini += format("[R%02d Manuals]\nName=Manual %d\nURL=http://127.0.0.1:1/m%d\n%s\n", i, i, i,
                  i % 3 == 0 || i == 11 ? "" : i % 3 == 1 ? "Column=2" : "column=2");
  // In the Manuals loop above, sections 0, 3, 6, 9 and 11 get no column line and stay left, five
  // in all; 1, 4, 7 and 10 get "Column=2" and 2, 5 and 8 "column=2", seven right, so the key is
  // matched without regard to case. These fifteen Videos sections have no column line, yet only
  // ten left links are expected, so that column stops at ten.
  for (int i = 0; i < 15; ++i) ini += format("[V%02d Videos]\nName=Video %d\nURL=http://127.0.0.1:1/v%d\n", i, i, i);
  w.put("526resorces.ini.txt", ini);
  auto page = openPage<lvDInstallLumivantResourcesDynamic>(w);
  DCatalogTabCtrl* tabs = page->tabCtrl();
  // 1137 is the resources tab control's id.
  EXPECT_EQ(tabs->objectName(), "1137");
  // Each tab is named by its section's text after the first word, keeping the space: "[R00
  // Manuals]" gives " Manuals".
  EXPECT_EQ(tabTexts(*tabs), (std::vector<std::string>{" Manuals", " Videos"}));

  struct Expect {
    int left;
    int right;
  } expected[] = {{5, 7}, {10, 0}};
  for (int tab = 0; tab < 2; ++tab) {
    tabs->tabBar()->setCurrentIndex(tab);
    QWidget* tabPage = tabs->tabPage();
    ASSERT_NE(tabPage, nullptr);
    // Left links sit at x = 28 and right links at x = 261; each column numbers its ids from its
    // own first id and moves down by kLinkPitch per link.
    for (auto [firstId, count, linkLeft] : {std::tuple{kFirstLeftLinkId, expected[tab].left, 28},
                                            std::tuple{kFirstRightLinkId, expected[tab].right, 261}}) {
      for (int i = 0; i < count; ++i) {
        auto* link = control<DDynamicHyperlink>(*tabPage, firstId + i);
        ASSERT_NE(link, nullptr) << firstId + i;
        EXPECT_EQ(link->x(), linkLeft);
        EXPECT_EQ(link->y(), kLinkTop + kLinkPitch * i);
        // Fitted to its text: narrower than the 200 pixels it was made with.
        EXPECT_LT(link->width(), 200);
        EXPECT_TRUE(link->font().underline());
        EXPECT_EQ(link->palette().color(QPalette::WindowText), linkColor());
      }
      // The id after each column's last link has no link.
      EXPECT_EQ(control<DDynamicHyperlink>(*tabPage, firstId + count), nullptr);
    }
    const auto bullets = labelTexts(*tabPage);
    // One "=>" bullet label per link: 12 on Manuals, 10 on Videos.
    EXPECT_EQ(bullets.size(), static_cast<size_t>(expected[tab].left + expected[tab].right));
    EXPECT_TRUE(std::all_of(bullets.begin(), bullets.end(), [](const std::string& b) { return b == "=>"; }));
  }
}

TEST(CatalogPages, ActivationFollowsTheFolderAndEachPagesOrder) {
  // Without a writable cache the refresh button is hidden and a cached list
  // is not fetched again; the resources page reads what is cached.
  for (bool writable : {true, false}) {
    SCOPED_TRACE(writable);
    PagesWorld w;
    // canWriteAppFolder decides whether the cached list is kept or fetched again from the server.
    w.context.canWriteAppFolder = writable;
    // The cached and served lists name different tabs, so the current tab shows which one was
    // read.
    test::writeFile(w.appDir / "_LumivantInstallData" / "DemoProfiles" / "526demo.txt", lineList({{"Cached", "A"}}));
    w.put("526demo.txt", lineList({{"Served", "A"}}));
    auto page = openPage<lvDInstallDemoProfiles>(w);
    EXPECT_EQ(control<QPushButton>(*page, 1097)->isVisibleTo(page.get()), writable);
    EXPECT_EQ(page->tabCtrl()->currentTabName(), writable ? "Served" : "Cached");
    // The profiles page's closing text points to the templates, the page that follows it.
    EXPECT_EQ(control<QLabel>(*page, kBottomTextId)->text().toStdString(),
              "Please click on the 'Next' button to install the Lumivant templates.\nOr click on the 'Finish' "
              "button to complete the installation.");
  }
  PagesWorld w;
  // The resources page gets a cached and a served list as well.
  test::writeFile(w.appDir / "_LumivantInstallData" / "Resources" / "526resorces.ini.txt", "[A Cached]\nName=x\n");
  w.put("526resorces.ini.txt", "[A Served]\nName=x\n");
  auto resources = openPage<lvDInstallLumivantResourcesDynamic>(w);
  EXPECT_EQ(resources->tabCtrl()->currentTabName(), " Cached");
  // The cached list is read without a single request to the server.
  EXPECT_EQ(w.server.requestCount(), 0u);
}

TEST(CatalogPages, RowButtonsInstallAndUninstallAProfile) {
  PagesWorld w;
  w.putZip("Blobs.zip", test::profileEntries("Blobs", "1.1"));
  // The row's URL points to the served archive, and its version 1.1 is what the second label
  // shows.
  w.put("526demo.txt", lineList({{"2D", "Blobs", "1.1", w.url("Blobs.zip")}}));
  auto page = openPage<lvDInstallDemoProfiles>(w);
  DCatalogTabPage* tabPage = page->tabCtrl()->tabPage();
  ASSERT_NE(tabPage, nullptr);
  // Row 0's ids in order: install, uninstall, run; before installing only install is enabled.
  auto* install = control<DDynamicButton>(*tabPage, 45000);
  auto* uninstall = control<DDynamicButton>(*tabPage, 45001);
  auto* run = control<DDynamicButton>(*tabPage, 45002);
  ASSERT_TRUE(install && uninstall && run);
  EXPECT_TRUE(install->isEnabled());
  EXPECT_FALSE(uninstall->isEnabled());
  EXPECT_FALSE(run->isEnabled());

  QTest::mouseClick(install, Qt::LeftButton);
  // Install unpacks the archive into the profiles folder and flips all three buttons.
  EXPECT_TRUE(fs::exists(w.host(w.folders.profilesFolder + "Blobs\\Lumivant.Lpb")));
  EXPECT_FALSE(install->isEnabled());
  EXPECT_TRUE(uninstall->isEnabled());
  EXPECT_TRUE(run->isEnabled());
  EXPECT_EQ(labelTexts(*tabPage), (std::vector<std::string>{"Blobs", "1.1"}));

  QTest::mouseClick(uninstall, Qt::LeftButton);
  // Uninstall removes the profile's whole folder, not only its files.
  EXPECT_FALSE(fs::exists(w.host(w.folders.profilesFolder + "Blobs")));
  EXPECT_TRUE(install->isEnabled());
  EXPECT_FALSE(uninstall->isEnabled());
  EXPECT_TRUE(w.boxes().empty()) << w.boxes().front();
}

TEST(CatalogPages, RowButtonsRunAndUpgradeAProfileThroughTheMainApplication) {
  PagesWorld w;
  const fs::path started = w.w.dir.path() / "started.txt";
  // The runtime's InstallPath points the page at C:\Runtime\, where an argument recorder under the
  // main application's file name writes each start's arguments to started.txt.
  platform::Registry(*w.w.machine)
      .setValue(platform::Hive::LocalMachine, "SOFTWARE\\NORVANTA AS\\Lumivant 9.3.0.526 Runtime", "InstallPath",
                platform::RegistryValue::string("C:\\Runtime\\"));
  test::writeArgumentRecorder(w.host("C:\\Runtime\\Lumivant.exe"), started);
  // An installed 1.0 profile, by General.Ini's VersionLabel, against a served 1.1 makes the row
  // offer Upgrade and show the installed version after the name.
  test::writeFile(w.host(w.folders.profilesFolder + "Blobs\\Lumivant.Lpb"), "profile");
  test::writeFile(w.host(w.folders.profilesFolder + "Blobs\\General.Ini"), "[Identification]\nVersionLabel=1.0\n");
  w.putZip("Blobs.zip", {{"Blobs/Lumivant.Lpb", "profile 1.1"}});
  w.put("526demo.txt", lineList({{"2D", "Blobs", "1.1", w.url("Blobs.zip")}}));
  auto page = openPage<lvDInstallDemoProfiles>(w);
  DCatalogTabPage* tabPage = page->tabCtrl()->tabPage();
  ASSERT_NE(tabPage, nullptr);
  auto* upgrade = control<DDynamicButton>(*tabPage, 45000);
  EXPECT_EQ(upgrade->text(), "Upgrade");
  EXPECT_EQ(labelTexts(*tabPage), (std::vector<std::string>{"Blobs 1.0", "1.1"}));

  // 45002 is the row's run button; the profile folder reaches the application as "[System=...]".
  QTest::mouseClick(control<DDynamicButton>(*tabPage, 45002), Qt::LeftButton);
  const std::string profile = w.folders.profilesFolder + "Blobs";
  auto run = test::waitForRecordedStart(started);
  ASSERT_TRUE(run);
  EXPECT_NE(run->arguments.find("[System=" + profile + "]"), std::string::npos) << run->arguments;

  // Removed so the next record can only come from the upgrade.
  fs::remove(started);
  QTest::mouseClick(upgrade, Qt::LeftButton);
  // The main application was waited for; it left the version as it was.
  auto upgraded = test::readRecordedStart(started);
  ASSERT_TRUE(upgraded);
  // The upgrade start passes the profile as SYSTEM= and the application folder as UPGRADE=.
  EXPECT_NE(upgraded->arguments.find("SYSTEM=" + profile), std::string::npos) << upgraded->arguments;
  EXPECT_NE(upgraded->arguments.find("UPGRADE=" + w.appDir.string()), std::string::npos) << upgraded->arguments;
  // No wait notice is left open once the upgrade has returned.
  EXPECT_EQ(w.ui.openWaitNotices(), 0);
  // The recorder changed nothing, so the installed version is still older and the row still offers
  // Upgrade.
  EXPECT_EQ(upgrade->text(), "Upgrade");
  EXPECT_TRUE(w.boxes().empty()) << w.boxes().front();
}

TEST(CatalogPages, RowButtonsInstallOpenAndRemoveATutorial) {
  PagesWorld w;
  // The tutorial archive holds the PDF and, inside it, a second archive with the profile folder
  // Tut1.
  const fs::path profileZip = w.w.dir.path() / "p.zip";
  ASSERT_TRUE(test::writeZip(profileZip, {{"Tut1/Lumivant.Lpb", "profile"}}));
  w.putZip("First.zip", {{"First.pdf", "%PDF-1.4"}, {"p.zip", test::readFile(profileZip)}});
  // ProfileName and ProfileZIP name that folder and the inner archive; PDFName names the document
  // to open.
  w.put("526tutorials.ini.txt", "[T1 Basics]\nCaption=First\nProfileName=Tut1\nProfileZIP=p.zip\nURL=" +
                                      w.url("First.zip") + "\nPDFName=First.pdf\n");
  const fs::path bin = w.w.dir.path() / "bin";
  fs::create_directories(bin);
  // PATH is narrowed to bin, where the document opener records its arguments to opened.txt.
  test::writeArgumentRecorder(bin / platform::kDocumentOpener, w.w.dir.path() / "opened.txt");
  test::EnvironmentOverride path("PATH", bin.string());
  auto page = openPage<lvDInstallTutorials>(w);
  DCatalogTabPage* tabPage = page->tabCtrl()->tabPage();
  ASSERT_NE(tabPage, nullptr);
  // Enabled states of row 0's four buttons, ids 45000 to 45003.
  auto enabled = [&] {
    std::vector<bool> states;
    for (int id = 45000; id < 45004; ++id) states.push_back(control<DDynamicButton>(*tabPage, id)->isEnabled());
    return states;
  };
  // Install, Remove, Run, PDF.
  EXPECT_EQ(enabled(), (std::vector<bool>{true, false, false, false}));
  EXPECT_EQ(labelTexts(*tabPage), (std::vector<std::string>{"First", "Not Installed"}));

  QTest::mouseClick(control<DDynamicButton>(*tabPage, 45000), Qt::LeftButton);
  // Install unpacks the inner archive's Tut1 into the profiles folder; the status label turns to
  // Installed.
  EXPECT_TRUE(fs::exists(w.host(w.folders.profilesFolder + "Tut1\\Lumivant.Lpb")));
  EXPECT_EQ(enabled(), (std::vector<bool>{false, true, true, true}));
  EXPECT_EQ(labelTexts(*tabPage), (std::vector<std::string>{"First", "Installed"}));

  // 45003, the PDF button, hands the tutorial's PDF to the document opener.
  QTest::mouseClick(control<DDynamicButton>(*tabPage, 45003), Qt::LeftButton);
  const auto opened = test::waitForRecordedStart(w.w.dir.path() / "opened.txt");
  ASSERT_TRUE(opened);
  EXPECT_NE(opened->arguments.find("First.pdf"), std::string::npos) << opened->arguments;

  QTest::mouseClick(control<DDynamicButton>(*tabPage, 45001), Qt::LeftButton);
  // Remove deletes both the profile folder and the tutorial's folder named by its caption.
  EXPECT_FALSE(fs::exists(w.host(w.folders.profilesFolder + "Tut1")));
  EXPECT_FALSE(fs::exists(w.host(w.folders.tutorialsFolder + "First")));
  EXPECT_EQ(enabled(), (std::vector<bool>{true, false, false, false}));
  EXPECT_TRUE(w.boxes().empty()) << w.boxes().front();
}

TEST(CatalogPages, TemplateUninstallThroughTheRowRevealsTheOlderVersion) {
  PagesWorld w;
  // The archive's folder name carries the version, Cls_1.0.1.0.
  w.putZip("Cls.zip", {{"Cls_1.0.1.0/template.txt", "new"}});
  w.put("526STC.txt", lineList({{"2D", "Cls", "1.0.1.0", w.url("Cls.zip")}}));
  // An older version already on disk, which the row shows after the name whenever the served
  // version is not installed.
  test::writeFile(w.host(w.folders.templatesFolder + "Cls_1.0.0.9\\template.txt"), "old");
  auto page = openPage<lvDInstallTemplates>(w);
  DCatalogTabPage* tabPage = page->tabCtrl()->tabPage();
  ASSERT_NE(tabPage, nullptr);
  auto* install = control<DDynamicButton>(*tabPage, 45000);
  auto* uninstall = control<DDynamicButton>(*tabPage, 45001);
  struct Step {
    DDynamicButton* click;
    std::vector<std::string> labels;
    bool installEnabled;
  } steps[] = {
      {nullptr, {"Cls 1.0.0.9", "1.0.1.0"}, true},
      {install, {"Cls", "1.0.1.0"}, false},
      {uninstall, {"Cls 1.0.0.9", "1.0.1.0"}, true},
  };
  // Each step clicks one button, if any, then checks the labels and that install and uninstall are
  // never enabled together.
  for (const Step& step : steps) {
    if (step.click) QTest::mouseClick(step.click, Qt::LeftButton);
    EXPECT_EQ(labelTexts(*tabPage), step.labels);
    EXPECT_EQ(install->isEnabled(), step.installEnabled);
    EXPECT_EQ(uninstall->isEnabled(), !step.installEnabled);
  }
  EXPECT_TRUE(fs::exists(w.host(w.folders.templatesFolder + "Cls_1.0.0.9")));
  EXPECT_TRUE(w.boxes().empty()) << w.boxes().front();
}

TEST(CatalogPages, RowActionMessageChecksTheRowAndTheCode) {
  PagesWorld w;
  // One row whose URL is empty.
  w.put("526STC.txt", lineList({{"2D", "Cls"}}));
  auto page = openPage<lvDInstallTemplates>(w);
  DCatalogTabPage* tabPage = page->tabCtrl()->tabPage();
  ASSERT_NE(tabPage, nullptr);
  struct Case {
    int row;
    int action;
    const char* text;
  } cases[] = {
      {1, kRowActionInstall, "Error: Unable to locate the download path for the selected template. Please try again."},
      {0, kRowActionRun, "Error: Unexpected operation. Please try again."},
      // An item URL without a separator: nothing is fetched.
      {0, kRowActionInstall, "Error: Unable to parse the download path for the selected template. Please try again."},
  };
  for (const Case& c : cases) {
    w.ui.clear();
    // Each call returns 1 and raises exactly one message: row 1 does not exist, run is not an
    // action of the template page, and row 0's empty URL cannot be parsed.
    EXPECT_EQ(tabPage->onRowAction(c.row, c.action), 1);
    EXPECT_EQ(w.boxes(), (std::vector<std::string>{c.text}));
  }
}

// A re-activation that arrives while a row action's dialog is up (the
// new-version worker's refresh) must not destroy the clicked button inside
// its click: it runs once the action has ended.
TEST(CatalogPages, ReactivationDuringARowActionWaitsForItsEnd) {
  PagesWorld w;
  w.putZip("Blobs.zip", test::profileEntries("Blobs", "1.0"));
  w.put("526demo.txt", lineList({{"2D", "Blobs", "1.0", w.url("Blobs.zip")}}));
  auto page = openPage<lvDInstallDemoProfiles>(w);
  // A QPointer turns null when its object is deleted, which is how the test sees whether the tab
  // page and button survive.
  QPointer<DCatalogTabPage> before = page->tabCtrl()->tabPage();
  QPointer<DDynamicButton> install = control<DDynamicButton>(*before, 45000);
  ASSERT_TRUE(install);

  bool aliveAfterActivation = false;
  // The activation arrives while the install's progress dialog is up, still inside the click.
  w.ui.duringProgress = [&] {
    page->OnSetActive();
    aliveAfterActivation = !install.isNull();
  };
  QTest::mouseClick(install, Qt::LeftButton);
  // The button outlived both the activation and its own click.
  EXPECT_TRUE(aliveAfterActivation);
  EXPECT_FALSE(install.isNull());

  // The activation then runs: the rows are made again from the list.
  ASSERT_TRUE(test::waitFor([&] {
    QCoreApplication::processEvents();
    return before.isNull();
  }));
  ASSERT_NE(page->tabCtrl()->tabPage(), nullptr);
  // The rebuilt row finds the profile installed, so its install button is disabled.
  EXPECT_FALSE(control<DDynamicButton>(*page->tabCtrl()->tabPage(), 45000)->isEnabled());
}

TEST(CatalogPages, EveryPageLaysItsControlsInsideTheBody) {
  PagesWorld w;
  w.put("526demo.txt", lineList({{"2D", "Blobs"}}));
  w.put("526STC.txt", lineList({{"2D", "Cls"}}));
  // A tutorial section with only a caption is enough for one row.
  w.put("526tutorials.ini.txt", "[T1 Basics]\nCaption=First\n");
  w.put("526resorces.ini.txt", "[R1 Manuals]\nName=Manual\nURL=http://127.0.0.1:1/m\n");
  std::vector<std::unique_ptr<lvDCatalogPage>> pages;
  pages.push_back(openPage<lvDInstallDemoProfiles>(w));
  pages.push_back(openPage<lvDInstallTemplates>(w));
  pages.push_back(openPage<lvDInstallTutorials>(w));
  pages.push_back(openPage<lvDInstallLumivantResourcesDynamic>(w));
  for (const auto& page : pages) {
    SCOPED_TRACE(page->pageName);
    expectCatalogLayout(*page);
    // Each page has a refresh button under the id its catalog info gives.
    EXPECT_NE(control<QPushButton>(*page, page->info().refreshButtonId), nullptr);
    EXPECT_FALSE(page->tabCtrl()->noTabs());
  }
  // pages[2], the tutorials page, points on to the quick start links of the resources page.
  EXPECT_EQ(control<QLabel>(*pages[2], kBottomTextId)->text().toStdString(),
            "Please click on the 'Next' button to view the quick start links.\nOr click on the 'Finish' button to "
            "complete the installation.");
}
