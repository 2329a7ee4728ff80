/*
 * Implements the behaviour shared by wizard pages. The constructor fixes the page size and
 * installs the machine component actions. OnInitDialog creates the banner and side-strip headers
 * once, then the subclass's controls. Activation and every guarded operation refresh component
 * states, push data to the controls and redraw through the subclass's refreshPageDisplay. While a
 * guarded operation runs, a timer redraws the page every kRefreshTimerMs, and any exception
 * becomes the "Unexpected Error 101" message with result 0.
 */
#include "frame/property_page_base.h"

#include <QPaintEvent>
#include <QTimerEvent>
#include <exception>

#include "frame/component_install_header.h"
#include "frame/dialog_units.h"
#include "frame/wizard_sheet.h"
#include "actions/machine_component_actions.h"
#include "platform/win_types.h"

namespace lv {

lvDPropertyPageBase::lvDPropertyPageBase(AppContext& context, int templateId, std::string title,
                                         std::string headerText)
    : context_(context),
      actions_(std::make_unique<MachineComponentActions>(context)),
      templateId_(templateId), title_(std::move(title)), headerText_(std::move(headerText)) {
  setObjectName(QString("page%1").arg(templateId));
  // 500 by 300 units gives 750 by 488 pixels (300 × 1.625 = 487.5, rounded up).
  setFixedSize(dluX(kPageWidthDlu), dluY(kPageHeightDlu));
  setAutoFillBackground(true);
}

lvDPropertyPageBase::~lvDPropertyPageBase() { stopRefreshTimer(); }

bool lvDPropertyPageBase::OnInitDialog() {
  if (initialized_) return true;
  // On the first call both pointers are null, so delete does nothing.
  delete bannerHeader_;
  bannerHeader_ = new nvComponentInstallHeader(QString::fromStdString(headerText_), QString(), kBitmapPageBanner, this);
  bannerHeader_->setObjectName(QString::number(kBannerHeaderId));
  // A provisional place; layoutHeaders at the end of this method sets the real geometry.
  bannerHeader_->setGeometry(10, 10, 190, 90);
  delete sideHeader_;
  sideHeader_ = new nvComponentInstallHeader(QString(), QString(), kBitmapSideStrip, this);
  sideHeader_->setObjectName(QString::number(kSideHeaderId));
  sideHeader_->setGeometry(10, 10, 190, 90);
  bannerHeader_->show();
  sideHeader_->show();
  initControls();
  initialized_ = true;
  layoutHeaders();
  return true;
}

void lvDPropertyPageBase::layoutHeaders() {
  if (!bannerHeader_ || !sideHeader_) return;
  const QRect client = rect();
  // The banner spans the full width at 70 pixels high; the side strip starts below it, is 165
  // pixels wide and is as tall as the page.
  bannerHeader_->setGeometry(0, 0, client.width(), kBannerHeight);
  sideHeader_->setGeometry(0, kBannerHeight, kSideStripWidth, client.height());
}

void lvDPropertyPageBase::paintEvent(QPaintEvent* event) {
  // The headers follow the page's size on every paint.
  layoutHeaders();
  QWidget::paintEvent(event);
}

bool lvDPropertyPageBase::OnSetActive() {
  lastRefreshResult_ = batch().refreshStates(componentTable);
  UpdateData(false);
  refreshPageDisplay();
  // From the second activation on, data goes to the controls again after the display refresh.
  if (activatedBefore_) UpdateData(false);
  activatedBefore_ = true;
  return true;
}

// -1 when the sheet finds a page index of 0 or more; 0 when it finds none or no sheet is attached.
int lvDPropertyPageBase::OnWizardBack() { return sheet_ && sheet_->findPreviousPage() >= 0 ? -1 : 0; }

int lvDPropertyPageBase::OnWizardNext() { return sheet_ && sheet_->findNextPage() >= 0 ? -1 : 0; }

// The default exchanges nothing; pages with controls override it.
void lvDPropertyPageBase::UpdateData(bool) {}

void lvDPropertyPageBase::setSheetButtons(unsigned flags, const char* cancelCaption) {
  if (!sheet_) return;
  sheet_->setWizardButtons(flags);
  if (cancelCaption) sheet_->setCancelCaption(cancelCaption);
}

void lvDPropertyPageBase::startRefreshTimer() {
  // Stopping first means at most one refresh timer id is held.
  stopRefreshTimer();
  refreshTimer_ = startTimer(kRefreshTimerMs);
}

void lvDPropertyPageBase::stopRefreshTimer() {
  // Zero means no timer, which is also what startTimer returns when it fails.
  if (refreshTimer_) killTimer(refreshTimer_);
  refreshTimer_ = 0;
}

void lvDPropertyPageBase::timerEvent(QTimerEvent* event) {
  if (event->timerId() != refreshTimer_) {
    QWidget::timerEvent(event);
    return;
  }
  // Stopped during the redraw and restarted afterwards, so the next tick comes a full interval
  // after this redraw ends.
  stopRefreshTimer();
  UpdateData(false);
  refreshPageDisplay();
  startRefreshTimer();
}

int lvDPropertyPageBase::runGuarded(const std::function<int()>& operation) {
  // Ticks arrive only while the operation lets the event loop process events.
  startRefreshTimer();
  int result = 0;
  try {
    result = operation();
  } catch (const std::exception&) {
    context_.frameworkMessageBox(kUnexpectedError101, win::MB_OK);
    result = 0;
  } catch (...) {
    context_.frameworkMessageBox(kUnexpectedError101, win::MB_OK);
    result = 0;
  }
  // Reached after success and after an exception alike, so the display always reflects the states
  // left by the operation.
  stopRefreshTimer();
  lastRefreshResult_ = batch().refreshStates(componentTable);
  UpdateData(false);
  refreshPageDisplay();
  return result;
}

int lvDPropertyPageBase::runInstallRange(int first, int last) {
  // Capturing by reference holds because runGuarded calls the lambda before it returns.
  return runGuarded([&] { return batch().installRange(componentTable, first, last); });
}

int lvDPropertyPageBase::runInstallSelection(const int (&indices)[5]) {
  return runGuarded([&] { return batch().installSelection(componentTable, indices); });
}

int lvDPropertyPageBase::runUninstallRange(int first, int last) {
  return runGuarded([&] { return batch().uninstallRange(componentTable, first, last); });
}

int lvDPropertyPageBase::runDownloadAll(bool* ignoreAll) {
  return runGuarded([&] { return batch().downloadAll(componentTable, true, ignoreAll); });
}

int lvDPropertyPageBase::runDownloadSelection(const int* indices, int count, bool* ignoreAll) {
  return runGuarded([&] { return batch().downloadSelection(indices, componentTable, count, false, ignoreAll); });
}

void lvDPropertyPageBase::onDownloadInstallables() {
  // A fresh false on each click, so an Ignore All from one download run does not carry over to the
  // next; the run's result is not used.
  bool ignoreAll = false;
  runDownloadAll(&ignoreAll);
}

}  // namespace lv
