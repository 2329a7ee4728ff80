// The wizard's main path as a user walks it: its own buttons on the real
// sheet, the real download-and-install dialogs (offscreen) against the
// served vendor world, the data import that Next on the core page offers,
// and the first quick-start link.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "all_installed.h"
#include "modal_windows.h"
#include "app/prismet_sdk_installer_sheet.h"
#include "components/component_states.h"
#include "components/installation_probes.h"
#include "frame/component_install_header.h"
#include "frame/progress_dialog.h"
#include "frame/property_page_base.h"
#include "frame/sys_link.h"
#include "pages/import/import_lumivant_data.h"
#include "platform/desktop_windows.h"
#include "platform/shell.h"
#include "platform/text.h"
#include "platform/win_types.h"
#include "support/package_fixtures.h"
#include "support/repository_fixtures.h"

namespace fs = std::filesystem;
using namespace lv;
using namespace std::chrono_literals;
namespace cn = component_name;

namespace {

constexpr int kWelcomePage = 0;
constexpr int kPrerequisitesPage = 3;
constexpr int kPrerequisitesStatusPage = 4;
constexpr int kCorePage = 5;
constexpr int kExtensionsPage = 7;
constexpr int kCompletePage = 11;
constexpr int kStatusLine = 1007;
constexpr int kMainApplicationLink = 1117;
constexpr const char* kMainWindow = "Lumivant 9.3";

// A dialog that has not ended by then has hung.
constexpr auto kDialogLimit = 30s;

// Message boxes answered from the script; progress shown in the wizard's
// own dialog, which runs its session to its end by itself.
class OffscreenDialogs : public ScriptedUserInterface {
 public:
  struct Shown {
    std::string banner;  // "Installing component 2 of 4"
    std::string component;
    std::string installText;  // control 1103 when it ended
    int result = 0;
  };

  int runProgress(ProgressSession& session) override {
    ProgressDialog dialog(session, session.hasStatusLines(), QApplication::activeWindow());
    bool hung = false;
    QTimer::singleShot(kDialogLimit, &dialog, [&] {
      hung = true;
      dialog.end(win::IDCANCEL, 0);
    });
    const int result = dialog.run();
    EXPECT_FALSE(hung) << "a progress dialog did not end";
    const auto* banner = dialog.findChild<nvComponentInstallHeader*>();
    const auto* install = dialog.findChild<QLabel*>(QString::number(kInstallTextId));
    shown.push_back({banner ? banner->title().toStdString() : "", banner ? banner->subtitle().toStdString() : "",
                     install ? install->text().toStdString() : "", result});
    return result;
  }

  std::vector<Shown> shown;
};

// Waits on the user-interface thread, which keeps handling events.
bool waitHere(const std::function<bool()>& condition, std::chrono::milliseconds limit = 10s) {
  return test::waitFor(
      [&] {
        QApplication::processEvents();
        return condition();
      },
      limit);
}

template <typename T>
T* control(const QWidget& window, int id) {
  return window.findChild<T*>(QString::number(id));
}

std::string labelText(const QWidget& window, int id) {
  const auto* l = control<QLabel>(window, id);
  return l ? l->text().toStdString() : "<none>";
}

// The documents folder of the machine's user, where each version keeps its
// data in "Lumivant <major>.<minor>".
std::string documentsFolder(const platform::Machine& machine) {
  const auto folder = platform::shGetFolderPath(machine, win::CSIDL_PERSONAL);
  if (!folder) throw std::runtime_error("the machine has no documents folder");
  return *folder;
}

fs::path versionFolder(const platform::Machine& machine, const std::string& version) {
  return machine.hostPath(documentsFolder(machine) + "\\" + version);
}

// The data an older version left behind: its configuration names its own
// folder, which the import must turn into the new one's.
void prepareOlderData(const platform::Machine& machine, const std::string& version) {
  const fs::path folder = versionFolder(machine, version);
  test::writeFile(folder / "Lumivant.ini",
                  "[Config]\nProfileFolder=" + documentsFolder(machine) + "\\" + version + "\\Profiles\n");
  for (int i = 0; i < 3; ++i) test::writeFile(folder / "Profiles" / ("profile" + std::to_string(i) + ".lpb"), "x");
}

// The sheet on the core page of a machine whose components are all
// present, so that Next is open.
struct CoreNextWorld {
  test::TestWorld w;
  lvDPrismetSDKInstallerSheet sheet{w.context};
  CoreNextWorld() {
    test::installEverything(sheet);
    sheet.show();
    sheet.setActivePage(kCorePage);
  }
  // Next, closing the import window when it comes up; whether it did.
  bool next() {
    return test::whileModal<DImportLumivantData>([&] { sheet.button(ID_WIZNEXT)->click(); },
                                           [&](DImportLumivantData& dialog) {
                                             // Still on the core page while the window is up.
                                             EXPECT_EQ(sheet.activeIndex(), kCorePage);
                                             control<QPushButton>(dialog, kImportCloseId)->click();
                                           });
  }
};

}  // namespace

TEST(MainPath, CoreNextOffersTheImportOnlyForAnOlderFolder) {
  {
    SCOPED_TRACE("no older folder");
    CoreNextWorld x;
    EXPECT_FALSE(x.next());
    EXPECT_EQ(x.sheet.activeIndex(), kExtensionsPage);
  }
  {
    SCOPED_TRACE("Lumivant 9.2 left by the older version");
    CoreNextWorld x;
    prepareOlderData(*x.w.machine, "Lumivant 9.2");
    EXPECT_TRUE(x.next());
    EXPECT_EQ(x.sheet.activeIndex(), kExtensionsPage);
    // Closing copied nothing.
    EXPECT_FALSE(fs::exists(versionFolder(*x.w.machine, "Lumivant 9.3")));
    // Back and Next again: offered again, since nothing was imported.
    x.sheet.button(ID_WIZBACK)->click();
    ASSERT_EQ(x.sheet.activeIndex(), kCorePage);
    EXPECT_TRUE(x.next());
  }
  {
    SCOPED_TRACE("the current version's folder exists too");
    CoreNextWorld x;
    prepareOlderData(*x.w.machine, "Lumivant 9.2");
    fs::create_directories(versionFolder(*x.w.machine, "Lumivant 9.3"));
    EXPECT_FALSE(x.next());
    EXPECT_EQ(x.sheet.activeIndex(), kExtensionsPage);
  }
  {
    SCOPED_TRACE("only an older major version");
    CoreNextWorld x;
    prepareOlderData(*x.w.machine, "Lumivant 8.9");
    EXPECT_FALSE(x.next());
  }
}

// A fresh machine and the served repository: Next installs the four
// prerequisites, the core page's Install buttons install the runtime and
// the vision software, Next offers the import of the older version's data,
// and the first link of the last page starts the main application.
TEST(MainPath, FromWelcomeToTheMainApplicationThroughTheWizardsButtons) {
  test::ServedRepository served;
  test::PackageWorld p;
  auto dialogs = std::make_shared<OffscreenDialogs>();
  AppContext context = p.w.context.withUserInterface(dialogs);
  context.servers = {served.service.mainUrl(), served.service.secondUrl()};
  prepareOlderData(p.machine(), "Lumivant 9.2");
  // The free space is the host's: a user short of it goes on anyway.
  dialogs->answer(QuestionId::ImportLowSpace, win::IDYES);
  const fs::path imported = versionFolder(p.machine(), "Lumivant 9.3");

  lvDPrismetSDKInstallerSheet sheet(context);
  sheet.show();
  ASSERT_EQ(sheet.activeIndex(), kWelcomePage);
  auto next = [&] { sheet.button(ID_WIZNEXT)->click(); };
  auto pageButton = [&](int id) { return control<QPushButton>(*sheet.activePage(), id); };

  // Welcome, readme and resources have nothing to install.
  for (int step = 0; step < kPrerequisitesPage && sheet.activeIndex() < kPrerequisitesPage; ++step) next();
  ASSERT_EQ(sheet.activeIndex(), kPrerequisitesPage);
  // The readme page fetched the served notes and shows them, and the
  // resources page its list: download only.
  ASSERT_EQ(dialogs->shown.size(), 2u);
  EXPECT_EQ(dialogs->shown[0].banner + ": " + dialogs->shown[0].component,
            "Downloading component 1 of 1: Readme Notes");
  EXPECT_EQ(dialogs->shown[0].result, win::IDOK);
  EXPECT_EQ(dialogs->shown[1].banner + ": " + dialogs->shown[1].component,
            "Downloading component 1 of 1: Lumivant Vision Resources");
  EXPECT_EQ(dialogs->shown[1].result, win::IDOK);
  dialogs->shown.clear();
  EXPECT_EQ(sheet.page(1)->findChild<QTextEdit*>("1135")->toPlainText().toStdString().rfind(
                "Lumivant Vision Software 9.3.0.526\n", 0),
            0u);
  // What a fresh machine lacks (it has a Windows Installer, its msiexec).
  const char* names[] = {cn::kVc2005, cn::kVc2008, cn::kDotNet, cn::kWindowsInstaller};
  const int stateIds[] = {1105, 1034, 1092, 1093};
  std::vector<std::string> expected;
  for (int row = 0; row < 4; ++row) {
    if (labelText(*sheet.activePage(), stateIds[row]) == state_text::kNotInstalled)
      expected.push_back("Installing component " + std::to_string(row + 1) + " of 4: " + names[row]);
  }
  EXPECT_GE(expected.size(), 3u);
  test::picture(sheet, "prerequisites");
  next();
  ASSERT_EQ(sheet.activeIndex(), kPrerequisitesStatusPage);
  std::vector<std::string> installed;
  for (const auto& d : dialogs->shown) {
    installed.push_back(d.banner + ": " + d.component);
    EXPECT_EQ(d.installText, "Installation completed") << d.component;
    EXPECT_EQ(d.result, win::IDOK) << d.component;
  }
  EXPECT_EQ(installed, expected);
  test::picture(sheet, "prerequisites-status");
  EXPECT_EQ(labelText(*sheet.activePage(), kStatusLine), "Please click on the 'Next' button to proceed");
  for (int id : stateIds) EXPECT_EQ(labelText(*sheet.activePage(), id), state_text::kInstalled) << id;
  ASSERT_TRUE(sheet.button(ID_WIZNEXT)->isEnabled());

  next();
  ASSERT_EQ(sheet.activeIndex(), kCorePage);
  test::picture(sheet, "core-before-install");
  EXPECT_FALSE(sheet.button(ID_WIZNEXT)->isEnabled());
  EXPECT_EQ(sheet.button(IDCANCEL_BUTTON)->text().toStdString(), "Cancel");
  pageButton(1116)->click();
  EXPECT_EQ(labelText(*sheet.activePage(), 1002), state_text::kInstalled);
  EXPECT_FALSE(sheet.button(ID_WIZNEXT)->isEnabled());
  EXPECT_EQ(sheet.button(IDCANCEL_BUTTON)->text().toStdString(), "Cancel");
  pageButton(1052)->click();
  EXPECT_EQ(labelText(*sheet.activePage(), 1037), state_text::kInstalled);
  ASSERT_EQ(dialogs->shown.size(), installed.size() + 2);
  for (size_t i = installed.size(); i < dialogs->shown.size(); ++i) {
    EXPECT_EQ(dialogs->shown[i].banner, "Installing component 1 of 1");
    EXPECT_EQ(dialogs->shown[i].installText, "Installation completed");
    EXPECT_EQ(dialogs->shown[i].result, win::IDOK) << dialogs->shown[i].component;
  }
  ASSERT_TRUE(sheet.button(ID_WIZNEXT)->isEnabled());
  EXPECT_EQ(sheet.button(IDCANCEL_BUTTON)->text().toStdString(), "Finish");
  EXPECT_FALSE(pageButton(1116)->isEnabled());
  EXPECT_FALSE(pageButton(1052)->isEnabled());
  test::picture(sheet, "core-installed");

  const bool offered = test::whileModal<DImportLumivantData>(next, [&](DImportLumivantData& dialog) {
    auto* list = control<QComboBox>(dialog, kImportSourceListId);
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->currentText(), "Lumivant 9.2");
    test::picture(dialog, "import-offered");
    control<QPushButton>(dialog, kImportButtonId)->click();
    ASSERT_TRUE(waitHere([&] { return !dialog.session().running(); }));
    EXPECT_EQ(labelText(dialog, kImportPercentId), "(100%)");
    EXPECT_TRUE(control<QPushButton>(dialog, kImportButtonId)->isEnabled());
    test::picture(dialog, "import-done");
    control<QPushButton>(dialog, kImportCloseId)->click();
  });
  EXPECT_TRUE(offered);
  EXPECT_EQ(test::filesBelow(imported),
            (std::vector<std::string>{"Lumivant.ini", "Profiles/profile0.lpb", "Profiles/profile1.lpb",
                                      "Profiles/profile2.lpb"}));
  EXPECT_EQ(test::readFile(imported / "Lumivant.ini"),
            "[Config]\nProfileFolder=" + documentsFolder(p.machine()) + "\\Lumivant 9.3\\Profiles\n");
  // Both components healthy: the core status page is passed over.
  ASSERT_EQ(sheet.activeIndex(), kExtensionsPage);

  // Extensions and the catalogs: the user goes on without choosing anything.
  for (int step = 0; step < kCompletePage - kExtensionsPage && sheet.activeIndex() < kCompletePage; ++step) next();
  ASSERT_EQ(sheet.activeIndex(), kCompletePage);
  EXPECT_EQ(sheet.button(IDCANCEL_BUTTON)->text().toStdString(), "Finish");
  test::picture(sheet, "complete");
  control<SysLink>(*sheet.activePage(), kMainApplicationLink)->click();
  auto log = [&] { return split(trim(test::readFile(p.w.machineDir / "lumivant.log")), '\n'); };
  ASSERT_TRUE(test::waitFor([&] { return log() == std::vector<std::string>{"open"}; }));
  platform::DesktopWindows windows(p.machine());
  ASSERT_TRUE(test::waitFor([&] { return windows.findWindow(kMainWindow) != 0; }));
  windows.sendClose(windows.findWindow(kMainWindow));
  EXPECT_TRUE(test::waitFor([&] { return log().size() == 2; }));
  // No message box came up but, on a host short of space, the import's question.
  for (const auto& a : dialogs->asked()) EXPECT_EQ(a.id, QuestionId::ImportLowSpace) << a.text;
}
