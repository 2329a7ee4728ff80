#pragma once
// The base of every wizard page: its component table, navigation name,
// title and banner text, the banner (9702) and side strip (9703), the
// Back/Next search of the sheet, and the guarded operations that keep the
// page refreshing every two seconds while a batch runs.
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "core/app_context.h"
#include "components/batch_operations.h"
#include "components/component_actions.h"
#include "components/install_manager_base.h"

namespace lv {

class WizardSheet;
class nvComponentInstallHeader;

inline constexpr int kBannerHeaderId = 9702;
inline constexpr int kSideHeaderId = 9703;
inline constexpr int kRefreshTimerId = 983;
inline constexpr int kRefreshTimerMs = 2000;
inline constexpr int kBannerHeight = 70;
inline constexpr int kSideStripWidth = 165;
inline constexpr const char* kUnexpectedError101 = "Unexpected Error 101";

class lvDPropertyPageBase : public QWidget {
  Q_OBJECT
 public:
  lvDPropertyPageBase(AppContext& context, int templateId, std::string title, std::string headerText);
  ~lvDPropertyPageBase() override;

  nvInstallManagerBase componentTable;
  std::string pageName;

  int templateId() const { return templateId_; }
  const std::string& title() const { return title_; }
  const std::string& headerText() const { return headerText_; }
  nvComponentInstallHeader* bannerHeader() const { return bannerHeader_; }
  nvComponentInstallHeader* sideHeader() const { return sideHeader_; }
  AppContext& context() const { return context_; }

  void attachSheet(WizardSheet* sheet) { sheet_ = sheet; }
  WizardSheet* sheet() const { return sheet_; }

  // Called once, before the page is first shown: creates the two headers,
  // then the page's own controls (initControls).
  bool OnInitDialog();
  bool isInitialized() const { return initialized_; }

  // Activation: state refresh, data to controls, display refresh.
  virtual bool OnSetActive();
  // -1: the sheet has moved; 0: the sheet takes its default step.
  virtual int OnWizardBack();
  virtual int OnWizardNext();

  virtual bool isPageSkipped() = 0;
  virtual bool isExtensionsOnlyHidden() = 0;
  // Redraws the page's rows and texts from the records' sinks.
  virtual void refreshPageDisplay() = 0;
  // Data exchange between the page's strings and its controls.
  virtual void UpdateData(bool saveAndValidate);

  // Runs a manager operation guarded: refresh timer while it runs, "Unexpected
  // Error 101" and result 0 when it throws, states refreshed afterwards.
  int runGuarded(const std::function<int()>& operation);
  int runInstallRange(int first, int last);
  int runInstallSelection(const int (&indices)[5]);
  int runUninstallRange(int first, int last);
  int runDownloadAll(bool* ignoreAll);  // with the success message
  int runDownloadSelection(const int* indices, int count, bool* ignoreAll);  // without it
  // The "Download Installables" button (1106) of the component pages.
  void onDownloadInstallables();

  // The probes and actions the page's batches use; tests may put their own.
  void setComponentActions(std::unique_ptr<ComponentActions> actions) { actions_ = std::move(actions); }
  BatchOperations batch() { return BatchOperations(context_, *actions_); }
  bool refreshTimerActive() const { return refreshTimer_ != 0; }
  // The result of the last state refresh: positive when every component of
  // the page is installed and healthy.
  int lastRefreshResult() const { return lastRefreshResult_; }

 protected:
  // The page's own controls, laid out in dialog units on the page.
  virtual void initControls() {}
  void paintEvent(QPaintEvent* event) override;
  void timerEvent(QTimerEvent* event) override;
  void layoutHeaders();
  void startRefreshTimer();
  void stopRefreshTimer();
  // SetWizardButtons on the sheet, and the Cancel button's caption unless null.
  void setSheetButtons(unsigned flags, const char* cancelCaption = nullptr);

 private:
  AppContext& context_;
  std::unique_ptr<ComponentActions> actions_;
  int templateId_;
  std::string title_;
  std::string headerText_;
  WizardSheet* sheet_ = nullptr;
  nvComponentInstallHeader* bannerHeader_ = nullptr;
  nvComponentInstallHeader* sideHeader_ = nullptr;
  bool initialized_ = false;
  bool activatedBefore_ = false;
  int refreshTimer_ = 0;
  int lastRefreshResult_ = 1;
};

}  // namespace lv
