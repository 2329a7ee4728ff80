// The installation-complete page: its texts and quick-start links, and what
// a click on a link starts, on a machine with the vendor's runtime.
#include <gtest/gtest.h>

#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <map>

#include "components/installation_probes.h"
#include "core/installer_constants.h"
#include "frame/sys_link.h"
#include "pages/core/install_summary_lumivant.h"
#include "platform/desktop_windows.h"
#include "platform/processes.h"
#include "platform/shell_execute.h"
#include "platform/text.h"
#include "platform/win_types.h"
#include "page_checks.h"
#include "support/component_fixtures.h"
#include "support/repository_fixtures.h"
#include "vendor_world/component_payload.h"

namespace fs = std::filesystem;
using namespace lv;

namespace {

constexpr const char* kRuntimeFolder = test::kRuntimeFolder;
constexpr const char* kMainWindow = "Lumivant 9.3";

SysLink* link(const QWidget& page, int id) { return page.findChild<SysLink*>(QString::number(id)); }

// A machine with our tools, its runtime installed from the vendor world's
// own package, and the page.
struct CompleteWorld : test::PackageWorld {
  test::TempDir scratch;

  void installRuntime() {
    vendor::VendorContext vendorContext{test::repositoryOptions(scratch.path(), "http://127.0.0.1:0")};
    const ComponentRow& row = test::ComponentWorld::row(component_name::kRuntime);
    const std::string package = "C:\\Downloads\\" + std::string(row.fileName);
    std::string error;
    ASSERT_TRUE(vendor::findComponentPayload(row.componentName)->write(vendorContext, row, host(package), error))
        << error;
    ASSERT_EQ(platform::spawnProcess(machine(), win::_P_WAIT, package, {row.installArguments}), 0);
  }
  fs::path host(const std::string& path) const { return w.machine->hostPath(path); }
  std::vector<std::string> messages() const {
    std::vector<std::string> texts;
    for (const auto& a : w.ui.asked()) {
      EXPECT_EQ(a.caption, kApplicationTitle);
      EXPECT_EQ(a.style, win::MB_OK);
      texts.push_back(a.text);
    }
    return texts;
  }
  std::vector<std::string> mainApplicationLog() const {
    return split(trim(test::readFile(w.machineDir / "lumivant.log")), '\n');
  }
};

// Runs the test in another current folder.
class CurrentFolder {
 public:
  explicit CurrentFolder(const fs::path& folder) : previous_(fs::current_path()) { fs::current_path(folder); }
  ~CurrentFolder() { fs::current_path(previous_); }

 private:
  fs::path previous_;
};

}  // namespace

TEST(InstallationComplete, ShowsItsLinesGroupsAndElevenLinks) {
  test::TestWorld w;
  lvDInstallSummaryLumivant page(w.context);
  page.OnInitDialog();
  const std::map<int, std::string> shownLinks = {
      {1117, "Lumivant 9.3"}, {1068, "Lumivant Capture"}, {1069, "Python26.chm"}, {1053, "ReadMe.txt"},
      {1070, "Lumivant Help File"}, {1071, "Lumivant User Manual"}, {1073, "Unibrain Fire-I Help"},
      {1075, "LPB Editor"}, {1076, "Lumivant Angles"}, {1080, "PL5TestApp"}, {1126, "RS232NrvCmdProtocol3Test"}};
  for (const auto& [id, text] : shownLinks) {
    SysLink* l = link(page, id);
    ASSERT_NE(l, nullptr) << id;
    EXPECT_EQ(l->shownText(), text);
    EXPECT_EQ(l->linkText(), "<a>" + text + "</a>");
  }
  EXPECT_EQ(page.findChildren<SysLink*>().size(), shownLinks.size());
  // The mouse on the link's text clicks it; beside the text it does not.
  page.show();
  SysLink* first = link(page, 1117);
  QSignalSpy clicks(first, &SysLink::clicked);
  QTest::mouseClick(first, Qt::LeftButton, {}, QPoint(first->width() - 2, first->height() / 2));
  EXPECT_EQ(clicks.count(), 0);
  QTest::mouseClick(first, Qt::LeftButton, {}, QPoint(4, first->height() / 2));
  EXPECT_EQ(clicks.count(), 1);
  const auto shown = test::shownTexts(page);
  EXPECT_EQ(std::count(shown.begin(), shown.end(), "=>"), 11);
  for (const char* text :
       {"Successfully installed the selected components", "Lumivant Vision Software", "Help Files",
        "Support Applications", "Test Applications",
        "Please click on the 'Next' button to install the optional Lumivant Modules.\nOr click on the 'Finish' "
        "button to complete the installation."}) {
    EXPECT_NE(std::find(shown.begin(), shown.end(), text), shown.end()) << text;
  }
  EXPECT_EQ(page.findChild<QLabel*>("1058")->text().toStdString(),
            "Please click on the links to launch the applications");

  test::expectControlsInTheBodyApart(page);
}

// The vendor's runtime installed after the page was built: activation finds
// its folder, the first link starts the main application, a link starts
// its program in the runtime's folder, and a file that is gone is reported
// with the shell's code.
TEST(InstallationComplete, LinksStartTheRuntimesProgramsInTheirFolders) {
  CompleteWorld x;
  lvDInstallSummaryLumivant page(x.w.context);
  page.OnInitDialog();
  page.OnSetActive();
  EXPECT_EQ(page.runtimeFolder(), "");
  x.installRuntime();
  page.OnSetActive();
  ASSERT_EQ(page.runtimeFolder(), kRuntimeFolder);
  EXPECT_EQ(page.softwareFolder(), "");

  link(page, 1117)->click();
  ASSERT_TRUE(test::waitFor([&] { return x.mainApplicationLog() == std::vector<std::string>{"open"}; }));
  platform::DesktopWindows windows(x.machine());
  ASSERT_TRUE(test::waitFor([&] { return windows.findWindow(kMainWindow) != 0; }));
  windows.sendClose(windows.findWindow(kMainWindow));
  EXPECT_TRUE(test::waitFor([&] { return x.mainApplicationLog().size() == 2; }));

  const std::string capture = std::string(kRuntimeFolder) + "LumivantCapture.exe";
  const fs::path record = x.scratch.path() / "capture.txt";
  test::writeArgumentRecorder(x.host(capture), record);
  link(page, 1068)->click();
  const auto started = test::waitForRecordedStart(record);
  ASSERT_TRUE(started);
  EXPECT_EQ(fs::path(started->folder), fs::canonical(x.host(kRuntimeFolder)));

  fs::remove(x.host(std::string(kRuntimeFolder) + "LumivantAng.exe"));
  link(page, 1076)->click();
  EXPECT_EQ(x.messages(), std::vector<std::string>{"Unable to access the link. Error code - 2"});
}

// With no product installed the folders are empty. The links would then
// name bare relative paths, which the shell looks up in the installer's
// current folder, where any program of that name would start; they start
// nothing and report a file that is not found.
TEST(InstallationComplete, AnEmptyFolderStartsNothing) {
  CompleteWorld x;
  const fs::path folder = x.scratch.path() / "current";
  fs::create_directories(folder / "Test Applications");
  for (const char* name : {"Lumivant.exe", "Test Applications/PL5TestApp.exe"})
    test::writeScript(folder / name, "exit 0\n");
  test::writeArgumentRecorder(folder / "LumivantCapture.exe", x.scratch.path() / "capture.txt");
  CurrentFolder current(folder);
  // What the shell would do with such a path.
  ASSERT_GT(platform::shellExecute(x.machine(), "open", "LumivantCapture.exe", "", ""), 32);
  ASSERT_TRUE(test::waitForRecordedStart(x.scratch.path() / "capture.txt"));

  lvDInstallSummaryLumivant page(x.w.context);
  page.OnInitDialog();
  page.OnSetActive();
  for (int id : {1117, 1068, 1080}) link(page, id)->click();
  EXPECT_EQ(x.messages(), std::vector<std::string>(3, "Unable to access the link. Error code - 2"));
}
