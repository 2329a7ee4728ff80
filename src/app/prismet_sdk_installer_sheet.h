#pragma once
// The wizard: owns the fifteen pages, moves over pages with nothing to show,
// offers the Home / Extensions / Demo Profiles side buttons, holds the help
// record and runs the one-shot new-version worker.
#include <QDialog>
#include <QFont>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "core/app_context.h"
#include "frame/wizard_sheet.h"
#include "components/install_manager_base.h"
#include "platform/worker_thread.h"

class QPushButton;
class QStackedWidget;

namespace lv {

class lvDPropertyPageBase;
class nvInstallerUpgradeInfo;
class DHTMLHelp;
class UiCallGate;
class lvDInstallWelcomeBase;
class lvDInstallReleaseNotes;
class lvDInstallLumivantResourcesDynamic;
class lvDInstallPreRequisites;
class lvDInstallPreRequisitesStatus;
class lvDInstallCoreComponentsSoftware;
class lvDInstallCoreComponentsSoftwareStatus;
class lvDInstallExtensions;
class lvDInstallDemoProfiles;
class lvDInstallTemplates;
class lvDInstallTutorials;
class lvDInstallSummaryLumivant;
class lvDInstallModules;
class lvDInstallUtilities;
class lvDInstallCameraDrivers;

// Control ids of the sheet.
inline constexpr int ID_WIZBACK = 0x3023;
inline constexpr int ID_WIZNEXT = 0x3024;
inline constexpr int IDCANCEL_BUTTON = 2;
inline constexpr int IDHELP_BUTTON = 9;
inline constexpr int ID_HOME_BUTTON = 40203;
inline constexpr int ID_EXTENSIONS_BUTTON = 40202;
inline constexpr int ID_DEMO_PROFILES_BUTTON = 40201;
// WM_REFRESH_ACTIVE_PAGE (WM_USER + 7) with wParam 101.
inline constexpr int WM_REFRESH_ACTIVE_PAGE = 1031;

class lvDPrismetSDKInstallerSheet : public QDialog, public WizardSheet {
  Q_OBJECT
 public:
  // The worker's check: true when a newer installer is available. It must
  // poll `stop` and own whatever it touches (it may outlive the sheet).
  using NewVersionCheck = std::function<bool(const std::atomic<bool>& stop)>;

  explicit lvDPrismetSDKInstallerSheet(AppContext& context, NewVersionCheck check = {});
  ~lvDPrismetSDKInstallerSheet() override;

  int pageCount() const { return static_cast<int>(pages_.size()); }
  lvDPropertyPageBase* page(int index) const { return pages_.at(static_cast<size_t>(index)); }
  int activeIndex() const { return active_; }
  lvDPropertyPageBase* activePage() const { return active_ >= 0 ? page(active_) : nullptr; }
  bool setActivePage(int index);

  // WizardSheet
  void setWizardButtons(unsigned flags) override;
  void setCancelCaption(const QString& caption) override;
  int findPreviousPage() override;
  int findNextPage() override;
  bool extensionsOnlyMode() const override { return extensionsOnlyMode_; }
  void setExtensionsOnlyMode(bool on) override { extensionsOnlyMode_ = on; }

  // Dialog initialisation: taller window, buttons moved down, side buttons,
  // the worker. Runs once, before the sheet is first shown.
  void OnInitDialog();
  // WM_REFRESH_ACTIVE_PAGE: activates the current page again.
  bool refreshActivePage();
  // The framework's help entry point for the active page.
  void requestHelp();
  // Shows the active page's help topic, fetching the help files first when
  // they are missing.
  void showHelp();
  DHTMLHelp* helpWindow() const { return helpWindow_.get(); }
  bool workerRunning() const { return worker_.running(); }
  // Ends the worker as the destructor does; false when it had to be left running.
  bool stopWorker();

  QPushButton* button(int id) const;
  nvInstallManagerBase helpTable;
  // The new-version record the welcome page's link shows and opens.
  void setUpgradeInfo(std::shared_ptr<nvInstallerUpgradeInfo> info);
  lvDInstallWelcomeBase* welcomePage() const { return welcome_; }

  void pressBack();
  void pressNext();
  void pressSideButton(const char* pageName);

 signals:
  void helpRequested(const QString& pageName);
  // After each activation, also the repeated one of WM_REFRESH_ACTIVE_PAGE.
  void pageActivated(int index);

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void buildPages();
  void buildWelcomeCatalogue();
  void buildHelpTable();
  void layoutButtons();
  int findPage(int from, int step);

  AppContext& context_;
  NewVersionCheck check_;
  std::vector<lvDPropertyPageBase*> pages_;
  QStackedWidget* stack_ = nullptr;
  int active_ = -1;
  bool extensionsOnlyMode_ = false;
  bool initialized_ = false;
  QFont navigationFont_;
  TextSink helpLabel_ = makeSink(), helpState_ = makeSink(), helpAction_ = makeSink();
  std::shared_ptr<UiCallGate> gate_;
  platform::WorkerThread worker_;
  std::unique_ptr<DHTMLHelp> helpWindow_;

  lvDInstallWelcomeBase* welcome_ = nullptr;
  lvDInstallReleaseNotes* readme_ = nullptr;
  lvDInstallLumivantResourcesDynamic* resources_ = nullptr;
  lvDInstallPreRequisites* prerequisites_ = nullptr;
  lvDInstallPreRequisitesStatus* prerequisitesStatus_ = nullptr;
  lvDInstallCoreComponentsSoftware* core_ = nullptr;
  lvDInstallCoreComponentsSoftwareStatus* coreStatus_ = nullptr;
  lvDInstallExtensions* extensions_ = nullptr;
  lvDInstallDemoProfiles* demoProfiles_ = nullptr;
  lvDInstallTemplates* templates_ = nullptr;
  lvDInstallTutorials* tutorials_ = nullptr;
  lvDInstallSummaryLumivant* summary_ = nullptr;
  lvDInstallModules* modules_ = nullptr;
  lvDInstallUtilities* utilities_ = nullptr;
  lvDInstallCameraDrivers* cameraDrivers_ = nullptr;
};

}  // namespace lv
