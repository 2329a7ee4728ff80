// The component pages on screen: each record as three labels under the
// control ids of its page, the page's fixed texts and buttons, all within the
// body right of the side strip and below the banner.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "frame/component_install_header.h"
#include "frame/property_page_base.h"
#include "components/component_states.h"
#include "pages/core/install_core_components_software.h"
#include "pages/core/install_core_components_software_status.h"
#include "pages/core/install_pre_requisites.h"
#include "pages/core/install_pre_requisites_status.h"
#include "pages/optional/install_camera_drivers.h"
#include "pages/optional/install_extensions.h"
#include "pages/optional/install_modules.h"
#include "pages/optional/install_utilities.h"
#include "page_checks.h"
#include "support/component_fixtures.h"
#include "support/test_support.h"

using namespace lv;

namespace {

using PageFactory = std::function<std::unique_ptr<lvDPropertyPageBase>(AppContext&)>;

// Wraps construction of one page type in a PageFactory so each case can build a fresh page against
// the context of its own test world. The lambda captures nothing, so the same factory serves all
// three tests.
template <typename Page>
PageFactory factory() {
  return [](AppContext& c) { return std::make_unique<Page>(c); };
}

// A push button's control id paired with the exact caption it must show.
struct Button {
  int id;
  const char* caption;
};

// One page's expected controls. The tests index rowIds by record position, so its length must
// equal the page's record count, which the first test asserts before indexing. Each triple holds
// the ids of the name, state and action labels. The download test clicks the first button only.
// Each idTexts entry must match its label exactly, so an empty string means the label exists but
// shows nothing. Each entry in texts only needs to appear somewhere among the page's shown texts.
struct PageCase {
  const char* name;
  PageFactory make;
  std::vector<std::array<int, 3>> rowIds;  // name, state, action per record
  std::vector<Button> buttons;             // the download button first
  std::map<int, std::string> idTexts;      // texts under ids of their own
  std::vector<std::string> texts;          // fixed texts and group captions
};

// Shared captions for the many install, uninstall and remove buttons, so every case compares
// against the same strings.
const char* kInstall = "Install";
const char* kUninstall = "Uninstall";
const char* kRemove = "Remove";

// The function-local static is built on the first call and returned by reference. All three tests
// therefore walk the same cases in the same order, and each case's name becomes the SCOPED_TRACE
// label of its failures.
const std::vector<PageCase>& pageCases() {
  static const std::vector<PageCase> cases = {
      {"prerequisites",
       factory<lvDInstallPreRequisites>(),
       {{1104, 1105, 1032}, {1107, 1034, 1110}, {1108, 1092, 1111}, {1109, 1093, 1113}},
       {{1036, "Download Installables"}, {1112, kUninstall}, {1114, kUninstall}},
       {},
       {"Pre-requisites Installation Status",
        "Please click on the 'Next' button to install the Lumivant pre-requisite components"}},
      {"prerequisites status",
       factory<lvDInstallPreRequisitesStatus>(),
       {{1104, 1105, 1032}, {1107, 1034, 1110}, {1108, 1092, 1111}, {1109, 1093, 1113}},
       {{1036, "Download Installables"}, {1112, kUninstall}, {1114, kUninstall}},
       {{1007, ""}},
       {"Pre-requisites Installation Status"}},
      {"core components",
       factory<lvDInstallCoreComponentsSoftware>(),
       {{1001, 1002, 1003}, {1111, 1037, 1038}},
       {{1106, "Download Installables"}, {1116, kInstall}, {1052, kInstall}, {1115, kUninstall}, {1051, kUninstall}},
       {},
       {"Core Components",
        "The Lumivant Vision Software core components include the Lumivant Runtime installation.",
        "The Lumivant Runtime is a shared component used by the Lumivant Prismet SDK, the Lumivant Vision Apps and the "
        "Lumivant Vision Software.",
        "Please install correct versions of all the Lumivant Vision Software core components by clicking on the "
        "'Install' buttons,\nThen click on the 'Next' button to proceed."}},
      {"core components status",
       factory<lvDInstallCoreComponentsSoftwareStatus>(),
       {{1001, 1002, 1003}, {1111, 1037, 1038}},
       {{1106, "Download Installables"}, {1115, kUninstall}, {1051, kUninstall}},
       {{1007, ""}},
       {"Core Components Installation Status",
        "The Lumivant Vision Software core components include the Lumivant Runtime installation.",
        "The Lumivant Runtime is a shared component used by the Lumivant Prismet SDK, the Lumivant Vision Apps and the "
        "Lumivant Vision Software."}},
      {"camera drivers",
       factory<lvDInstallCameraDrivers>(),
       {{1143, 1144, 1145}},
       {{1106, "Download Camera Drivers"}, {1146, kInstall}, {1147, kRemove}},
       {},
       {"Please click on the 'Install' buttons to add the required camera drivers", "Shared Memory Camera Driver",
        "Please click on the 'Finish' button to exit."}},
      {"modules",
       factory<lvDInstallModules>(),
       {{1138, 1139, 1140}, {1143, 1144, 1145}},
       {{1106, "Download Modules"},
        {1141, kInstall},
        {1142, kRemove},
        {1146, kInstall},
        {1147, kRemove},
        {1151, "Change"}},
       {{1007, "Please click on the 'Next' button to install the optional utility softwares.\nOr click on the "
               "'Finish' button to complete the installation."},
        {1167, "Current Korlib.dll version:"},
        {1149, ""},
        {1150, ""}},
       {"Please click on the 'Install' buttons to add the required Lumivant modules", "IPP", "Virovo DER Files",
        "Korlib Options"}},
      {"utilities",
       factory<lvDInstallUtilities>(),
       {{1040, 1041, 1042}, {1043, 1044, 1045}, {1049, 1050, 1051}},
       {{1106, "Download Installables"},
        {1046, kInstall},
        {1047, kInstall},
        {1052, kInstall},
        {1113, kUninstall},
        {1048, kUninstall},
        {1053, kUninstall}},
       {{1098, "Please click on the 'Next' button to install the optional Lumivant Camera Drivers.\nOr click on the "
               "'Finish' button to complete the installation."}},
       {"Please click on the 'Install' buttons to install the required utility softwares", "Lumivant Sentinel",
        "TightVNC", "PX Controller"}},
      {"extensions",
       factory<lvDInstallExtensions>(),
       {{1008, 1009, 1010},
        {1011, 1012, 1013},
        {1014, 1015, 1016},
        {1017, 1018, 1019},
        {1020, 1021, 1022},
        {1023, 1024, 1025},
        {1026, 1027, 1028},
        {1089, 1090, 1091},
        {1092, 1093, 1094}},
       {{1106, "Download Installables"},
        {1029, kInstall},
        {1030, kInstall},
        {1031, kInstall},
        {1036, kInstall},
        {1037, kInstall},
        {1108, kUninstall},
        {1109, kUninstall},
        {1035, kUninstall},
        {1095, kUninstall},
        {1096, kUninstall}},
       {{1007, "Please click on the 'Next' button to install the Lumivant demo profiles.\nOr click on the 'Finish' "
               "button to complete the installation."}},
       {"Please click on the 'Install' buttons to install the required Lumivant extensions",
        "Note: All the Lumivant Extensions should be installed, for successfully loading and using the Lumivant demo "
        "profiles.",
        "Python 2D Extensions", "Python 3D Extensions", "OpenCV Extensions", "OpenCV 2.X Extensions"}},
  };
  return cases;
}

// Looks up children of type W whose object name is the decimal id, so id 1104 means the name
// "1104". Qt's findChildren searches the whole subtree by default. The result is nullptr both when
// nothing matches and when more than one widget matches, so a duplicated id fails the callers'
// null checks instead of one widget being picked.
template <typename W>
W* control(const QWidget& page, int id) {
  const auto found = page.findChildren<W*>(QString::number(id));
  return found.size() == 1 ? found.front() : nullptr;
}

// Counts downloads; everything else is absent and untouched.
class DownloadCounter : public ComponentActions {
 public:
  // Raised once per downloadComponent call. The download test compares it with the page's record
  // count.
  int downloads = 0;
  // Every record reads as not installed, with a false state. Install, uninstall and other actions
  // return -1 and do nothing.
  bool isComponentInstalled(const ComponentRecord&) override { return false; }
  bool getComponentState(const ComponentRecord&) override { return false; }
  int installComponent(ComponentRecord&, int, int) override { return -1; }
  int uninstallComponent(ComponentRecord&, int, int) override { return -1; }
  // Besides counting, writes the downloaded action text into the record, so the test can see it in
  // the action label once the rows are redrawn.
  int downloadComponent(ComponentRecord& r, int, int) override {
    ++downloads;
    r.setAction(action_text::kDownloaded);
    return 1;
  }
  int deleteComponentDownload(int, ComponentRecord&, int) override { return -1; }
  int repairComponent(ComponentRecord&) override { return -1; }
};

}  // namespace

// For each page: the record count must match the case's triples, and every record's three labels
// must exist with the name label showing componentName. The test then writes new strings into each
// record and calls refreshPageDisplay; record 0 must then show "name 0", "state 0" and "action 0".
TEST(PageRows, LabelsShowTheRowStringsUnderTheirIds) {
  for (const PageCase& c : pageCases()) {
    SCOPED_TRACE(c.name);
    // A fresh world for each case, so pages never share state.
    test::TestWorld w;
    auto page = c.make(w.context);
    page->OnInitDialog();
    // Asserting here keeps the loop below from indexing c.rowIds past its end.
    ASSERT_EQ(page->componentTable.count(), static_cast<int>(c.rowIds.size()));
    for (int i = 0; i < page->componentTable.count(); ++i) {
      const ComponentRecord& r = page->componentTable.record(i);
      const auto& ids = c.rowIds[static_cast<size_t>(i)];
      QLabel* name = control<QLabel>(*page, ids[0]);
      // All three labels are checked in one assertion before name is dereferenced; the streamed i
      // names the failing record.
      ASSERT_TRUE(name && control<QLabel>(*page, ids[1]) && control<QLabel>(*page, ids[2])) << i;
      EXPECT_EQ(name->text().toStdString(), r.componentName);
      *r.nameText = "name " + std::to_string(i);
      r.setState("state " + std::to_string(i));
      r.setAction("action " + std::to_string(i));
    }
    // The labels only take the new strings through this call, so the loop below proves that the
    // refresh copies each record, by index, into its own labels.
    page->refreshPageDisplay();
    for (size_t i = 0; i < c.rowIds.size(); ++i) {
      const std::string n = std::to_string(i);
      // No null checks are needed here, since the first loop asserted that every label exists.
      EXPECT_EQ(control<QLabel>(*page, c.rowIds[i][0])->text().toStdString(), "name " + n);
      EXPECT_EQ(control<QLabel>(*page, c.rowIds[i][1])->text().toStdString(), "state " + n);
      EXPECT_EQ(control<QLabel>(*page, c.rowIds[i][2])->text().toStdString(), "action " + n);
    }
  }
}

// Checks, in turn, the button captions, the labels under their own ids, the texts anywhere on the
// page, and the placement of the controls. Assertions stop a case at the first missing control,
// and the streamed id or text says which one.
TEST(PageRows, FixedTextsAndButtonsStandInTheBodyWithoutOverlapping) {
  for (const PageCase& c : pageCases()) {
    SCOPED_TRACE(c.name);
    test::TestWorld w;
    auto page = c.make(w.context);
    page->OnInitDialog();
    for (const Button& b : c.buttons) {
      QPushButton* button = control<QPushButton>(*page, b.id);
      ASSERT_NE(button, nullptr) << b.id;
      EXPECT_EQ(button->text().toStdString(), b.caption) << b.id;
    }
    // An empty expected text, as for 1007 on the status pages, requires a blank label.
    for (const auto& [id, text] : c.idTexts) {
      QLabel* label = control<QLabel>(*page, id);
      ASSERT_NE(label, nullptr) << id;
      EXPECT_EQ(label->text().toStdString(), text) << id;
    }
    const auto shown = test::shownTexts(*page);
    for (const std::string& text : c.texts)
      EXPECT_NE(std::find(shown.begin(), shown.end(), text), shown.end()) << text;
    test::expectControlsInTheBodyApart(*page);
  }
}

TEST(PageRows, DownloadButtonFetchesEveryRowAndShowsOnlyWithAWritableFolder) {
  for (const PageCase& c : pageCases()) {
    SCOPED_TRACE(c.name);
    test::TestWorld w;
    // The modules page reads the runtime's array library on activation.
    test::installRuntimeProduct(*w.machine);
    // The counter is created before ownership moves into the page, and a reference is kept so the
    // count can still be read afterwards.
    auto page = c.make(w.context);
    auto counter = std::make_unique<DownloadCounter>();
    DownloadCounter& actions = *counter;
    page->setComponentActions(std::move(counter));
    page->OnInitDialog();
    QPushButton* download = control<QPushButton>(*page, c.buttons.front().id);
    ASSERT_NE(download, nullptr);

    // Visibility of the download button is decided on activation. Here the folder is writable, as
    // in a fresh world.
    page->OnSetActive();
    EXPECT_TRUE(download->isVisibleTo(page.get()));
    // One click must call downloadComponent once for every record.
    download->click();
    EXPECT_EQ(actions.downloads, page->componentTable.count());
    // The guarded run ends with the rows redrawn.
    EXPECT_EQ(control<QLabel>(*page, c.rowIds[0][2])->text().toStdString(), action_text::kDownloaded);
    // Exactly one message must be shown. rfind with position 0 tests a prefix, so the message may
    // go on after the success sentence.
    const auto asked = w.ui.texts();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].rfind("Successfully downloaded the files.", 0), 0u) << asked[0];

    // The same page, activated again with an unwritable folder, must hide the button, so
    // visibility is worked out again on each activation.
    w.context.canWriteAppFolder = false;
    page->OnSetActive();
    EXPECT_FALSE(download->isVisibleTo(page.get()));
  }
}
