// The catalog pages against the generated repository: what the wizard's row
// buttons install and load is what the catalog command installs and loads,
// file for file and line for line in the main application's log.
#include <gtest/gtest.h>


#include <QLabel>
#include <QTest>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "catalogs/catalog_source.h"
#include "components/main_application.h"
#include "controls/dynamic_button.h"
#include "core/scripted_user_interface.h"
#include "modal_windows.h"
#include "pages/catalogs/catalog_tab_ctrl.h"
#include "pages/catalogs/catalog_tab_page.h"
#include "pages/catalogs/install_demo_profiles.h"
#include "pages/catalogs/install_templates.h"
#include "pages/catalogs/install_tutorials.h"
#include "platform/desktop_windows.h"
#include "platform/processes.h"
#include "platform/text.h"
#include "support/child_processes.h"
#include "support/program_fixtures.h"
#include "support/repository_fixtures.h"

namespace fs = std::filesystem;
using namespace lv;

namespace {

// One machine with the runtime installed by the installer itself, and the
// installer's copy in an application folder of its own.
struct Machine {
  // The installer copy installs the runtime through its own command line first; a non-zero status
  // throws with both output streams, and machine is opened only after that install, so it stays
  // null until the constructor ends.
  explicit Machine(const test::ServedRepository& served) : served_(served) {
    fs::create_directories(app);
    fs::create_directories(scratch);
    fs::copy_file(LV_INSTALLER_EXE, exe);
    const auto runtime = run({"install", "Lumivant 9.3.0.526 Runtime"});
    if (runtime.status != 0) throw std::runtime_error("runtime not installed: " + runtime.out + runtime.err);
    machine = platform::Machine::open(machineDir);
  }
  // Runs before the members are destroyed, so a main application started by a row button or a
  // catalog run is closed while the temporary folder still exists.
  ~Machine() { closeMainApplications(); }

  // args is taken by value, so the machine and both server arguments go in front of the caller's
  // words without changing the caller's vector; the tool runs with scratch as its working folder.
  test::ToolRun run(std::vector<std::string> args) {
    args.insert(args.begin(), {"--machine", machineDir.string(), "--server", served_.service.mainUrl(), "--server2",
                               served_.service.secondUrl()});
    return test::runProgram(exe.string(), args, scratch);
  }
  AppContext wizardContext() {
    AppContext context(machine, &ui);
    context.appPath = app.string();
    context.exePath = exe.string();
    context.canWriteAppFolder = true;
    context.servers = {served_.service.mainUrl(), served_.service.secondUrl()};
    return context;
  }
  // Every file below the documents' "Lumivant 9.3" with its contents.
  std::vector<std::string> contentFiles() const {
    // readCatalogFolders gets its own quiet interface, so a question it raises never reaches ui,
    // whose asked list the test expects to stay empty. Each entry is a path below root joined by
    // "=" to the file's contents, so one comparison catches a differing name and differing bytes
    // alike.
    CatalogFolders folders;
    ScriptedUserInterface quiet;
    readCatalogFolders(AppContext(machine, &quiet), folders);
    // root lies two parent_path steps above the profiles folder as the host sees it.
    const fs::path root = machine->hostPath(folders.profilesFolder).parent_path().parent_path();
    std::vector<std::string> files;
    for (const std::string& file : test::filesBelow(root)) files.push_back(file + "=" + test::readFile(root / file));
    return files;
  }
  std::vector<std::string> loads() const {
    std::vector<std::string> out;
    // Only log lines that begin with "load" and a tab count; rfind from position 0 is a prefix
    // test.
    for (const auto& line : split(test::readFile(machineDir / "lumivant.log"), '\n'))
      if (line.rfind("load\t", 0) == 0) out.push_back(line);
    return out;
  }
  bool closeMainApplications() {
    platform::DesktopWindows windows(*machine);
    // Each try sends a close to every window titled "Lumivant 9.3" and then counts running main
    // applications; the result is whether that count reached zero before waitFor gave up.
    return test::waitFor([&] {
      for (const auto& window : windows.windows())
        if (window.title == "Lumivant 9.3") windows.sendClose(window.handle);
      return main_application::countRunningMainApplications(*machine) == 0;
    });
  }

  // Only a reference: the ServedRepository must outlive this Machine, which the test ensures by
  // declaring it first.
  const test::ServedRepository& served_;
  // Declared before the paths, since members are initialized in declaration order and the paths
  // below are built from dir.path().
  test::TempDir dir;
  fs::path machineDir = dir.path() / "machine";
  fs::path app = dir.path() / "app";
  fs::path scratch = dir.path() / "scratch";
  fs::path exe = app / fs::path(LV_INSTALLER_EXE).filename();
  std::shared_ptr<platform::Machine> machine;
  ScriptedUserInterface ui;
};

DDynamicButton* button(const QWidget& tabPage, int id) {
  return tabPage.findChild<DDynamicButton*>(QString::number(id));
}

}  // namespace

TEST(CatalogPagesWithTheRepository, RowButtonsLeaveWhatTheCommandLeaves) {
  test::ServedRepository served;
  test::EnvironmentOverride tools{platform::kToolsVariable, std::string(LV_BIN_DIR)};
  // Two machines, each with its own runtime: the wizard's pages act on one, the catalog command on
  // the other, and their files are then compared.
  Machine wizard(served);
  Machine command(served);
  AppContext context = wizard.wizardContext();

  struct Catalog {
    const char* kind;
    std::function<std::unique_ptr<lvDCatalogPage>()> open;
    // How many button ids each row takes, so kFirstRowButtonId + idsPerRow is the first button,
    // the install one, of the second row.
    int idsPerRow;
  } catalogs[] = {
      {"profiles", [&] { return std::make_unique<lvDInstallDemoProfiles>(context); }, 3},
      {"tutorials", [&] { return std::make_unique<lvDInstallTutorials>(context); }, 4},
      {"templates", [&] { return std::make_unique<lvDInstallTemplates>(context); }, 3},
  };
  // Both machines keep what earlier catalogs installed, so the file count must rise strictly with
  // each catalog to show the new item added files.
  size_t installedBefore = 0;
  for (const Catalog& c : catalogs) {
    SCOPED_TRACE(c.kind);
    std::unique_ptr<lvDCatalogPage> page = c.open();
    page->OnInitDialog();
    page->OnSetActive();
    DCatalogTabPage* tabPage = page->tabCtrl()->tabPage();
    ASSERT_NE(tabPage, nullptr);
    ASSERT_GT(tabPage->rowCount(), 1);
    // The second row of the first tab, by the name its label shows.
    const auto labels = tabPage->findChildren<QLabel*>(QString::number(kLabelId), Qt::FindDirectChildrenOnly);
    // Each row has two labels, name then version, so index 2 is the second row's name.
    const std::string name = labels.at(2)->text().toStdString();
    QTest::mouseClick(button(*tabPage, kFirstRowButtonId + c.idsPerRow), Qt::LeftButton);
    EXPECT_FALSE(button(*tabPage, kFirstRowButtonId + c.idsPerRow)->isEnabled()) << name;
    test::picture(*page, (std::string(c.kind) + "-row-installed").c_str());

    const auto installed = command.run({"catalog", "install", c.kind, name});
    ASSERT_EQ(installed.status, 0) << installed.out << installed.err;
    const auto files = wizard.contentFiles();
    EXPECT_GT(files.size(), installedBefore) << name;
    installedBefore = files.size();
    EXPECT_EQ(files, command.contentFiles()) << name;
    // The streamed message is evaluated only when the check fails, so front() is reached only when
    // asked() is not empty.
    EXPECT_TRUE(wizard.ui.asked().empty()) << wizard.ui.asked().front().text;
  }

  // The profile loads in the main application as the command loads it.
  auto page = std::make_unique<lvDInstallDemoProfiles>(context);
  page->OnInitDialog();
  page->OnSetActive();
  const auto labels =
      page->tabCtrl()->tabPage()->findChildren<QLabel*>(QString::number(kLabelId), Qt::FindDirectChildrenOnly);
  // Three ids per profile row plus 2 gives the second row's third button, the run one.
  QTest::mouseClick(button(*page->tabCtrl()->tabPage(), kFirstRowButtonId + 3 + 2), Qt::LeftButton);
  ASSERT_EQ(command.run({"catalog", "run", "profiles", labels.at(2)->text().toStdString()}).status, 0);
  // Each log must hold exactly one load line before the two are compared.
  ASSERT_TRUE(test::waitFor([&] { return wizard.loads().size() == 1 && command.loads().size() == 1; }));
  EXPECT_EQ(wizard.loads(), command.loads());
}
