#include "frame/please_wait_dlg.h"

#include <QApplication>
#include <QLabel>
#include <QScreen>

#include "core/user_interface.h"
#include "frame/dialog_units.h"

namespace lv {

DPleaseWaitDlg::DPleaseWaitDlg() : QDialog(nullptr) {
  setObjectName(QString::number(kPleaseWaitTemplateId));
  // No close box: the window goes when its step ends.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setWindowTitle(kPleaseWaitCaption);
  setModal(false);
  QFont dialogFont = font();
  dialogFont.setPointSize(8);
  setFont(dialogFont);
  setFixedSize(dluX(140), dluY(41));
  auto* text = new QLabel(kPleaseWaitText, this);
  text->setAlignment(Qt::AlignCenter);
  text->setGeometry(dluX(7), dluY(7), dluX(126), dluY(27));
}

void DPleaseWaitDlg::showNow() {
  const QWidget* owner = QApplication::activeWindow();
  const QRect area = owner ? owner->frameGeometry()
                           : (screen() ? screen()->availableGeometry() : QRect(0, 0, width(), height()));
  move(area.center() - rect().center());
  show();
  raise();
  // Painted now; what the user does meanwhile waits, as the step blocks anyway.
  QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace lv
