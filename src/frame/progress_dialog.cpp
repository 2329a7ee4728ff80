/*
 * Builds the fixed-size progress window and acts as the session's ProgressView. run() starts the
 * session with a channel over the UiCallGate, and from then on the session drives the texts, the
 * bar, the creep timer and the ending through the view methods. The Abort button and Escape both
 * go through requestAbort, which lets the session confirm first. end() records the result and
 * closes the dialog after a pause. The ending_ flag blocks later aborts and lets run skip exec
 * when the session ended while starting.
 */
#include "frame/progress_dialog.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>

#include "frame/component_install_header.h"
#include "frame/dialog_units.h"
#include "frame/ui_call_gate.h"
#include "platform/win_types.h"

namespace lv {

namespace {

constexpr int kBannerHeight = 100;

}  // namespace

// The gate is shared with the channel that run hands to the session.
ProgressDialog::ProgressDialog(ProgressSession& session, bool statusLines, QWidget* parent)
    : QDialog(parent), session_(session), gate_(std::make_shared<UiCallGate>(this)) {
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);  // no close box
  QFont dialogFont = font();
  dialogFont.setPointSize(8);
  setFont(dialogFont);
  setFixedSize(dluX(334), dluY(212));
  banner_ = new nvComponentInstallHeader(QString(), QString(), kBitmapDialogBanner, this);
  banner_->setObjectName(QString::number(9702));
  banner_->setGeometry(0, 0, width(), kBannerHeight);
  // Each line sits 14 units from the left and is 306 units wide; its top and its 18-pixel height
  // are in pixels.
  auto label = [this](int id, int top) {
    auto* l = new QLabel(this);
    l->setObjectName(QString::number(id));
    l->setGeometry(dluX(14), top, dluX(306), 18);
    return l;
  };
  // With status lines they sit at 124, 148 and 172 pixels; without them the single install line
  // sits at 148. The bar is at 208 either way.
  const int top = kBannerHeight + 24;
  if (statusLines) {
    status_ = label(kStatusTextId, top);
    size_ = label(kSizeTextId, top + 24);
    install_ = label(kInstallTextId, top + 48);
  } else {
    install_ = label(kInstallTextId, top + 24);
  }
  bar_ = new QProgressBar(this);
  bar_->setObjectName(QString::number(kProgressBarId));
  // Positions set by the session are on this 0 to 1000 scale.
  bar_->setRange(0, 1000);
  bar_->setTextVisible(false);
  bar_->setGeometry(dluX(14), top + 84, dluX(306), 18);
  abort_ = new QPushButton("Abort", this);
  abort_->setObjectName(QString::number(win::IDCANCEL));
  // Centred across the dialog, with its bottom edge 14 pixels above the dialog's bottom.
  abort_->setGeometry((width() - dluX(50)) / 2, height() - dluY(14) - 14, dluX(50), dluY(14));
  connect(abort_, &QPushButton::clicked, this, &ProgressDialog::requestAbort);
  creep_.setInterval(kCreepIntervalMs);
  // While creep is on, each tick lets the session advance the display itself.
  connect(&creep_, &QTimer::timeout, this, [this] { session_.onCreep(); });
}

ProgressDialog::~ProgressDialog() {
  // No call of the worker reaches this window from now on.
  gate_->close();
  session_.stop();
}

int ProgressDialog::run() {
  session_.start(*this, std::make_shared<GateChannel>(gate_));
  // If the session called end during start, exec is skipped and result_ already holds end's
  // result.
  if (!ending_) exec();
  return result_;
}

void ProgressDialog::showTexts(const ProgressTexts& t) {
  setWindowTitle(QString::fromLocal8Bit(t.caption.c_str()));
  banner_->setTexts(QString::fromLocal8Bit(t.bannerTitle.c_str()), QString::fromLocal8Bit(t.bannerName.c_str()));
  // These two labels exist only in the status-line layout.
  if (status_) status_->setText(QString::fromLocal8Bit(t.status.c_str()));
  if (size_) size_->setText(QString::fromLocal8Bit(t.size.c_str()));
  install_->setText(QString::fromLocal8Bit(t.install.c_str()));
}

void ProgressDialog::setProgress(int position) { bar_->setValue(position); }

int ProgressDialog::progress() const { return bar_->value(); }

void ProgressDialog::setCreep(bool on) {
  if (on) {
    creep_.start();
  } else {
    creep_.stop();
  }
}

void ProgressDialog::end(int result, int pauseMs) {
  result_ = result;
  // Set before the pause so that Abort clicks during the final display are ignored.
  ending_ = true;
  creep_.stop();
  // The final texts stay in view for a moment before the dialog closes.
  QTimer::singleShot(pauseMs, this, [this] { done(result_); });
}

void ProgressDialog::requestAbort() {
  if (ending_) return;
  // The confirmation may run its own event loop, during which the session can end; the second
  // check keeps a late Yes from replacing the session's result.
  const int answer = session_.confirmAbort();
  if (answer == win::IDYES && !ending_) end(win::IDCANCEL, 0);
}

void ProgressDialog::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  // The check covers a resize arriving before the banner exists.
  if (banner_) banner_->setGeometry(0, 0, width(), kBannerHeight);
}

}  // namespace lv
