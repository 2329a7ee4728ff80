/*
 * Shows a modal Qt message box driven by Win32-style style flags and returns the Win32 id of the
 * button pressed. messageBox decodes the byte strings from the local 8-bit encoding. When called
 * off the GUI thread, it runs the box on the application thread through a blocking queued call, so
 * the caller waits for the answer.
 */
#include "app/frame/qt_user_interface.h"

#include <QApplication>
#include <QMessageBox>
#include <QThread>

#include "platform/win_types.h"

namespace lv {

namespace {

int showMessageBox(const QString& text, const QString& caption, unsigned style) {
  QMessageBox box(QApplication::activeWindow());
  box.setWindowTitle(caption);
  box.setText(text);
  // Bits 0xF0 pick the icon; an unlisted value leaves the box without one.
  switch (style & 0xF0) {
    case win::MB_ICONERROR: box.setIcon(QMessageBox::Critical); break;
    case win::MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case win::MB_ICONWARNING: box.setIcon(QMessageBox::Warning); break;
    case win::MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
    default: break;
  }
  switch (style & 0xF) {
    case win::MB_YESNO:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
      break;
    case win::MB_OKCANCEL:
      box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
      break;
    default:
      box.setStandardButtons(QMessageBox::Ok);
      break;
  }
  switch (box.exec()) {
    case QMessageBox::Yes: return win::IDYES;
    case QMessageBox::No: return win::IDNO;
    case QMessageBox::Ok: return win::IDOK;
    // Cancel and any other exec result map to IDCANCEL.
    default: return win::IDCANCEL;
  }
}

}  // namespace

int QtUserInterface::messageBox(std::string_view text, std::string_view caption, unsigned style) {
  const QString t = QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
  const QString c = QString::fromLocal8Bit(caption.data(), static_cast<qsizetype>(caption.size()));
  if (QThread::currentThread() == qApp->thread()) return showMessageBox(t, c, style);
  // Stays IDCANCEL if the queued call does not run. Capturing by reference holds only because the
  // blocking connection waits for the lambda to return.
  int result = win::IDCANCEL;
  QMetaObject::invokeMethod(
      qApp, [&] { result = showMessageBox(t, c, style); }, Qt::BlockingQueuedConnection);
  return result;
}

}  // namespace lv
