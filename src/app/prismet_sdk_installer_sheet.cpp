/*
 * Builds the installer wizard as a fixed-size Qt dialog: a stacked widget holds the pages, with
 * Back, Next, Cancel and Help below. Each button is found again by an object name equal to its
 * numeric id. The constructor builds the pages, the welcome page's download catalogue and the help
 * table. OnInitDialog, run from showEvent, enlarges the window, adds the side buttons, activates
 * page 0 and starts the new-version worker. Every page change goes through setActivePage.
 */
#include "app/prismet_sdk_installer_sheet.h"

#include <QFrame>
#include <QKeyEvent>
#include <QPushButton>
#include <QShowEvent>
#include <QStackedWidget>

#include "core/installer_constants.h"
#include "frame/dialog_units.h"
#include "frame/component_page.h"
#include "frame/ui_call_gate.h"
#include "components/wizard_navigation.h"
#include "pages/catalogs/install_demo_profiles.h"
#include "pages/catalogs/install_lumivant_resources_dynamic.h"
#include "pages/catalogs/install_templates.h"
#include "pages/catalogs/install_tutorials.h"
#include "components/wizard_pages.h"
#include "pages/core/install_core_components_software.h"
#include "pages/core/install_core_components_software_status.h"
#include "pages/core/install_pre_requisites.h"
#include "pages/core/install_pre_requisites_status.h"
#include "pages/core/install_summary_lumivant.h"
#include "pages/optional/install_camera_drivers.h"
#include "pages/optional/install_extensions.h"
#include "pages/optional/install_modules.h"
#include "pages/optional/install_release_notes.h"
#include "pages/optional/install_utilities.h"
#include "platform/log.h"
#include "platform/text.h"
#include "pages/versions/install_welcome_base.h"
#include "pages/help/html_help.h"
#include "versions/help_files.h"

namespace lv {

namespace {

// Geometry of the sheet before its dialog initialisation: the page area, and
// the standard buttons in a row below it.
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;
// In pixels; it also sets the dialog height: 500 + 23 + 10 = 533 before OnInitDialog adds
// kSheetGrowth.
constexpr int kButtonTop = 500;
constexpr int kSheetGrowth = 20;
constexpr int kButtonShift = 15;

}  // namespace

lvDPrismetSDKInstallerSheet::lvDPrismetSDKInstallerSheet(AppContext& context, NewVersionCheck check)
    : context_(context), check_(std::move(check)), gate_(std::make_shared<UiCallGate>(this)) {
  setWindowTitle(kApplicationTitle);
  setObjectName("lvDPrismetSDKInstallerSheet");
  // The templates are measured for an 8-point dialog font.
  QFont dialogFont = font();
  dialogFont.setPointSize(8);
  setFont(dialogFont);
  stack_ = new QStackedWidget(this);
  stack_->setGeometry(0, 0, dluX(kPageWidthDlu), dluY(kPageHeightDlu));
  auto* line = new QFrame(this);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  line->setGeometry(7, dluY(kPageHeightDlu) + 2, dluX(kPageWidthDlu) - 14, 4);

  struct Spec {
    int id;
    const char* caption;
  };
  for (Spec s : {Spec{ID_WIZBACK, "< &Back"}, Spec{ID_WIZNEXT, "&Next >"}, Spec{IDCANCEL_BUTTON, "Cancel"},
                 Spec{IDHELP_BUTTON, "&Help"}}) {
    auto* b = new QPushButton(s.caption, this);
    // The id becomes the object name so that button() can find it again; button() returns nullptr
    // for an id with no button.
    b->setObjectName(QString::number(s.id));
    b->setAutoDefault(false);
  }
  // Every button has auto-default off, so Enter presses only Next.
  button(ID_WIZNEXT)->setDefault(true);
  connect(button(ID_WIZBACK), &QPushButton::clicked, this, &lvDPrismetSDKInstallerSheet::pressBack);
  connect(button(ID_WIZNEXT), &QPushButton::clicked, this, &lvDPrismetSDKInstallerSheet::pressNext);
  connect(button(IDCANCEL_BUTTON), &QPushButton::clicked, this, &QDialog::reject);
  connect(button(IDHELP_BUTTON), &QPushButton::clicked, this, &lvDPrismetSDKInstallerSheet::requestHelp);
  layoutButtons();

  buildPages();
  // Must follow buildPages, since it reads the component tables of the constructed pages.
  buildWelcomeCatalogue();
  buildHelpTable();
}

lvDPrismetSDKInstallerSheet::~lvDPrismetSDKInstallerSheet() {
  // Stops the worker before the members go, since its lambda captures this.
  stopWorker();
  helpTable.clear();
  helpWindow_.reset();
}

void lvDPrismetSDKInstallerSheet::buildPages() {
  // Constructed in this order; added below in the order of the wizard.
  welcome_ = new lvDInstallWelcomeBase(context_);
  prerequisites_ = new lvDInstallPreRequisites(context_);
  prerequisitesStatus_ = new lvDInstallPreRequisitesStatus(context_);
  core_ = new lvDInstallCoreComponentsSoftware(context_);
  coreStatus_ = new lvDInstallCoreComponentsSoftwareStatus(context_);
  readme_ = new lvDInstallReleaseNotes(context_);
  modules_ = new lvDInstallModules(context_);
  cameraDrivers_ = new lvDInstallCameraDrivers(context_);
  extensions_ = new lvDInstallExtensions(context_);
  utilities_ = new lvDInstallUtilities(context_);
  tutorials_ = new lvDInstallTutorials(context_);
  demoProfiles_ = new lvDInstallDemoProfiles(context_);
  summary_ = new lvDInstallSummaryLumivant(context_);
  resources_ = new lvDInstallLumivantResourcesDynamic(context_);
  templates_ = new lvDInstallTemplates(context_);

  pages_ = {welcome_, readme_,       resources_, prerequisites_, prerequisitesStatus_,
            core_,    coreStatus_,   extensions_, demoProfiles_, templates_,
            tutorials_, summary_,    modules_,    utilities_,    cameraDrivers_};
  for (auto* p : pages_) {
    p->attachSheet(this);
    stack_->addWidget(p);
  }
}

void lvDPrismetSDKInstallerSheet::buildWelcomeCatalogue() {
  // Copies of those pages' records, all reporting into one sink of the
  // welcome page; they stand for what an installer copy can download.
  std::vector<ComponentRecord> copies;
  // Catalogue order follows the ids from welcomeCataloguePages(), then each page's table order.
  // Pages that are not component pages are passed over.
  for (WizardPageId id : welcomeCataloguePages()) {
    for (lvDPropertyPageBase* page : pages_) {
      auto* p = dynamic_cast<lvDComponentPage*>(page);
      if (!p || p->pageId() != id) continue;
      for (int i = 0; i < p->componentTable.count(); ++i) {
        copies.push_back(p->componentTable.record(i));
      }
    }
  }
  welcome_->setDownloadCatalogue(copies);
}

void lvDPrismetSDKInstallerSheet::setUpgradeInfo(std::shared_ptr<nvInstallerUpgradeInfo> info) {
  welcome_->setUpgradeInfo(std::move(info));
}

void lvDPrismetSDKInstallerSheet::buildHelpTable() {
  // A single row built from helpFileRow() that reports into the sheet's own three sinks. The
  // welcome page gets a pointer to helpTable, not a copy.
  helpTable.fill({buildComponentRecord(context_, helpFileRow(), RowSinks{helpLabel_, helpState_, helpAction_})});
  welcome_->setHelpTable(&helpTable);
}

void lvDPrismetSDKInstallerSheet::layoutButtons() {
  const int width = dluX(kPageWidthDlu);
  // Places buttons right to left with 7-pixel gaps, except that Back touches Next. For a width of
  // 500: Help at 418, Cancel at 336, Next at 254, Back at 179.
  int x = width - 7 - kButtonWidth;
  button(IDHELP_BUTTON)->setGeometry(x, kButtonTop, kButtonWidth, kButtonHeight);
  x -= 7 + kButtonWidth;
  button(IDCANCEL_BUTTON)->setGeometry(x, kButtonTop, kButtonWidth, kButtonHeight);
  x -= 7 + kButtonWidth;
  button(ID_WIZNEXT)->setGeometry(x, kButtonTop, kButtonWidth, kButtonHeight);
  x -= kButtonWidth;
  button(ID_WIZBACK)->setGeometry(x, kButtonTop, kButtonWidth, kButtonHeight);
  setFixedSize(width, kButtonTop + kButtonHeight + 10);
}

QPushButton* lvDPrismetSDKInstallerSheet::button(int id) const {
  // Searches direct children only, so a page control with the same object name is never returned.
  return findChild<QPushButton*>(QString::number(id), Qt::FindDirectChildrenOnly);
}

void lvDPrismetSDKInstallerSheet::OnInitDialog() {
  // showEvent calls this on every show; the flag keeps the growth and the side buttons from being
  // applied twice.
  if (initialized_) return;
  initialized_ = true;
  navigationFont_ = font();
  setFixedSize(width(), height() + kSheetGrowth);
  for (int id : {ID_WIZBACK, ID_WIZNEXT, IDCANCEL_BUTTON, IDHELP_BUTTON}) {
    // Moves the buttons down by 15 of the 20 added pixels.
    if (QPushButton* b = button(id)) b->move(b->x(), b->y() + kButtonShift);
  }
  const int top = button(ID_WIZBACK)->y();
  struct Side {
    const char* caption;
    int left, right, id;
    const char* pageName;
  };
  // left and right are pixel edges, giving buttons 80 wide. A button does nothing unless pageName
  // matches some page's pageName.
  for (Side s : {Side{"Home", 20, 100, ID_HOME_BUTTON, "Welcome"},
                 Side{"Extensions", 190, 270, ID_EXTENSIONS_BUTTON, "Extensions"},
                 Side{"Demo Profiles", 275, 355, ID_DEMO_PROFILES_BUTTON, "DemoProfiles"}}) {
    auto* b = new QPushButton(s.caption, this);
    b->setObjectName(QString::number(s.id));
    b->setAutoDefault(false);
    b->setFont(navigationFont_);
    b->setGeometry(s.left, top, s.right - s.left, kButtonHeight);
    b->show();
    const char* name = s.pageName;
    connect(b, &QPushButton::clicked, this, [this, name] { pressSideButton(name); });
  }
  if (active_ < 0) setActivePage(0);

  if (check_) {
    auto gate = gate_;
    auto check = check_;
    worker_.start([gate, check, this](const std::atomic<bool>& stop) {
      // Nothing is refreshed when the check finds no newer installer or when a stop was requested.
      if (!check(stop) || stop) return;
      // Runs on the UI thread only while the sheet lives (the gate).
      gate->call([this] { refreshActivePage(); }, stop);
    });
  }
}

bool lvDPrismetSDKInstallerSheet::stopWorker() {
  // Closed before the stop, so that a result arriving late is not delivered to the sheet.
  gate_->close();
  return worker_.stop();
}

void lvDPrismetSDKInstallerSheet::showEvent(QShowEvent* event) {
  OnInitDialog();
  QDialog::showEvent(event);
}

void lvDPrismetSDKInstallerSheet::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F1) {
    requestHelp();
    return;
  }
  QDialog::keyPressEvent(event);
}

bool lvDPrismetSDKInstallerSheet::setActivePage(int index) {
  // Out-of-range indexes, including -1, change nothing and return false.
  if (index < 0 || index >= pageCount()) return false;
  lvDPropertyPageBase* p = page(index);
  // The page's OnInitDialog runs on every activation, before OnSetActive. active_ is already set
  // when OnSetActive runs.
  p->OnInitDialog();
  active_ = index;
  stack_->setCurrentWidget(p);
  setWindowTitle(QString::fromStdString(p->title()));
  platform::logEvent("page", p->title());
  p->OnSetActive();
  emit pageActivated(index);
  return true;
}

void lvDPrismetSDKInstallerSheet::setWizardButtons(unsigned flags) {
  button(ID_WIZBACK)->setEnabled(flags & PSWIZB_BACK);
  // A Finish flag also enables Next, since the sheet has no separate Finish button.
  button(ID_WIZNEXT)->setEnabled(flags & (PSWIZB_NEXT | PSWIZB_FINISH));
}

void lvDPrismetSDKInstallerSheet::setCancelCaption(const QString& caption) {
  button(IDCANCEL_BUTTON)->setText(caption);
}

int lvDPrismetSDKInstallerSheet::findPage(int from, int step) {
  // findWizardPage does the stepping; this lambda only reports, per page, whether it is skipped
  // and, if not, whether extensions-only mode hides it.
  const int found = findWizardPage(from, step, pageCount(), extensionsOnlyMode_, [this](int i) {
    lvDPropertyPageBase* p = page(i);
    // The hidden answer is asked only when the page is not skipped.
    const bool skipped = p->isPageSkipped();
    return PageAnswers{skipped, !skipped && p->isExtensionsOnlyHidden()};
  });
  // A negative result means no page qualifies, and the active page stays.
  if (found >= 0) setActivePage(found);
  return found;
}

int lvDPrismetSDKInstallerSheet::findPreviousPage() { return findPage(active_ - 1, -1); }

int lvDPrismetSDKInstallerSheet::findNextPage() { return findPage(active_ + 1, +1); }

void lvDPrismetSDKInstallerSheet::pressBack() {
  lvDPropertyPageBase* p = activePage();
  if (!p || !button(ID_WIZBACK)->isEnabled()) return;
  // 0 asks for the framework's own step: the page before.
  if (p->OnWizardBack() == 0) setActivePage(active_ - 1);
}

void lvDPrismetSDKInstallerSheet::pressNext() {
  lvDPropertyPageBase* p = activePage();
  if (!p || !button(ID_WIZNEXT)->isEnabled()) return;
  // A non-zero answer leaves the active page to whatever OnWizardNext did.
  if (p->OnWizardNext() == 0) setActivePage(active_ + 1);
}

void lvDPrismetSDKInstallerSheet::pressSideButton(const char* pageName) {
  // Side buttons go by name alone, whatever the pages' skip answers or mode.
  for (int i = 0; i < pageCount(); ++i) {
    // The first page with that name wins; an unknown name does nothing.
    if (page(i)->pageName == pageName) {
      setActivePage(i);
      return;
    }
  }
}

// Reruns the current page's OnInitDialog and OnSetActive; returns false while no page is active.
bool lvDPrismetSDKInstallerSheet::refreshActivePage() { return setActivePage(active_); }

void lvDPrismetSDKInstallerSheet::requestHelp() {
  // The signal fires before the help is shown; with no active page, showHelp returns at once.
  if (lvDPropertyPageBase* p = activePage()) emit helpRequested(QString::fromStdString(p->pageName));
  showHelp();
}

void lvDPrismetSDKInstallerSheet::showHelp() {
  lvDPropertyPageBase* p = activePage();
  if (!p) return;
  bool ignoreAll = false;
  // The user has seen the messages of a failed step; no window then.
  if (HelpFiles(context_, helpTable).ensureHelpFiles(false, &ignoreAll) <= 0) return;
  // Created once, then reused for later topics.
  if (!helpWindow_) {
    helpWindow_ = std::make_unique<DHTMLHelp>(context_, context_.files().hostPath(helpFolder(context_.appPath)));
  }
  helpWindow_->showTopic(helpTopicUrl(context_.appPath, p->pageName));
}

}  // namespace lv
