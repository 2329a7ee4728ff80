/*
 * Shows the wizard's questions, progress and waits as Qt dialogs and hands the answers back as the
 * Windows-style codes and narrow strings the core expects. Each public method converts its text
 * from the local 8-bit encoding to QString and passes a lambda to onUiThread. When the caller is
 * already on the application's thread, the lambda runs at once. Otherwise it is queued there with
 * a blocking connection, so the worker waits for the result. Dialogs take whatever window is
 * active as their parent, and showPleaseWait hands back a notice whose destruction closes the wait
 * dialog on the UI thread.
 */
#include "frame/qt_user_interface.h"

#include <QApplication>
#include <QFileDialog>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>
#include <optional>
#include <utility>

#include "frame/download_error_handling_option.h"
#include "frame/please_wait_dlg.h"
#include "frame/progress_dialog.h"
#include "platform/win_types.h"

namespace lv {

namespace {

// Translates a MessageBox style word: the icon bits (mask 0xF0) pick the Qt icon and the button
// bits (mask 0xF) pick the buttons. Any other button type falls back to a lone OK, so
// MB_YESNO|MB_ICONQUESTION gives a question box with Yes and No.
int showMessageBox(const QString& text, const QString& caption, unsigned style) {
  QMessageBox box(QApplication::activeWindow());
  box.setWindowTitle(caption);
  box.setText(text);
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
  // Closing the box without a button, by Escape or the title bar, yields none of Yes, No or Ok and
  // is reported as IDCANCEL.
  switch (box.exec()) {
    case QMessageBox::Yes: return win::IDYES;
    case QMessageBox::No: return win::IDNO;
    case QMessageBox::Ok: return win::IDOK;
    default: return win::IDCANCEL;
  }
}

DownloadFailureChoice showDownloadFailure(const QString& text) {
  DDownloadErrorHandlingOption dialog(QApplication::activeWindow());
  dialog.message = text;
  // Starts with no option picked, so toChoice receives kNone unless the user chose one.
  dialog.choice = DDownloadErrorHandlingOption::kNone;
  const int result = dialog.DoModal();
  // The modal result and the picked option together decide the answer, as toChoice maps them.
  return DDownloadErrorHandlingOption::toChoice(result, dialog.choice);
}

// The network password dialog: the site, a user name and a hidden password.
std::optional<std::pair<QString, QString>> showCredentials(const QString& server) {
  QDialog dialog(QApplication::activeWindow());
  dialog.setWindowTitle("Enter Network Password");
  auto* layout = new QFormLayout(&dialog);
  layout->addRow(new QLabel("Please type your user name and password."));
  layout->addRow("Site:", new QLabel(server));
  auto* user = new QLineEdit;
  user->setObjectName("user");
  auto* password = new QLineEdit;
  password->setObjectName("password");
  password->setEchoMode(QLineEdit::Password);
  layout->addRow("User Name", user);
  layout->addRow("Password", password);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  layout->addRow(buttons);
  // Cancel or closing the window gives nullopt, which askCredentials reports as false without
  // touching its outputs.
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return std::make_pair(user->text(), password->text());
}

// Runs `show` on the UI thread, waiting there when called from a worker.
template <typename Result, typename Show>
Result onUiThread(Show show) {
  // On the UI thread the call must run directly, because a blocking queued call to the same thread
  // would wait on itself forever.
  if (QThread::currentThread() == qApp->thread()) return show();
  // Result must be default-constructible; the queued lambda may capture it by reference because
  // this thread stays blocked until the lambda has run.
  Result result{};
  QMetaObject::invokeMethod(
      qApp, [&] { result = show(); }, Qt::BlockingQueuedConnection);
  return result;
}

// Ends the wait window on the thread that owns it.
class PleaseWaitNotice : public WaitNotice {
 public:
  explicit PleaseWaitNotice(DPleaseWaitDlg* dialog) : dialog_(dialog) {}
  // The wait dialog belongs to the UI thread, so it is closed and deleted there even when the
  // notice is dropped on a worker; the bool result only satisfies onUiThread's Result type.
  ~PleaseWaitNotice() override {
    onUiThread<bool>([this] {
      dialog_->done(1);
      delete dialog_;
      return true;
    });
  }

 private:
  DPleaseWaitDlg* dialog_;
};

}  // namespace

DownloadFailureChoice QtUserInterface::askDownloadFailure(QuestionId, std::string_view text) {
  // The explicit length means the view need not be null-terminated.
  const QString t = QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
  return onUiThread<DownloadFailureChoice>([&] { return showDownloadFailure(t); });
}

bool QtUserInterface::askCredentials(QuestionId, std::string_view server, std::string& user, std::string& password) {
  const QString s = QString::fromLocal8Bit(server.data(), static_cast<qsizetype>(server.size()));
  // User and password are written only when the dialog was accepted.
  auto answer = onUiThread<std::optional<std::pair<QString, QString>>>([&] { return showCredentials(s); });
  if (!answer) return false;
  // Converted back to the local 8-bit encoding the caller passed in.
  user = answer->first.toLocal8Bit().toStdString();
  password = answer->second.toLocal8Bit().toStdString();
  return true;
}

int QtUserInterface::messageBox(QuestionId, std::string_view text, std::string_view caption, unsigned style) {
  const QString t = QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
  const QString c = QString::fromLocal8Bit(caption.data(), static_cast<qsizetype>(caption.size()));
  // The style word goes through unchanged, and showMessageBox reads its icon and button bits.
  return onUiThread<int>([&] { return showMessageBox(t, c, style); });
}

std::unique_ptr<WaitNotice> QtUserInterface::showPleaseWait() {
  // The dialog is created and painted on the UI thread; the returned notice owns it from then on.
  return onUiThread<std::unique_ptr<WaitNotice>>([] {
    auto* dialog = new DPleaseWaitDlg;
    dialog->showNow();
    return std::make_unique<PleaseWaitNotice>(dialog);
  });
}

std::optional<std::string> QtUserInterface::browseForFolder(std::string_view title) {
  return onUiThread<std::optional<std::string>>([&]() -> std::optional<std::string> {
    const QString folder = QFileDialog::getExistingDirectory(
        QApplication::activeWindow(), QString::fromUtf8(title.data(), static_cast<int>(title.size())));
    // The folder dialog returns an empty name when the user cancels, reported as nullopt.
    if (folder.isEmpty()) return std::nullopt;
    return folder.toStdString();
  });
}

int QtUserInterface::runProgress(ProgressSession& session) {
  return onUiThread<int>([&] {
    // The dialog lives only for this run, and its run() result is what runProgress returns.
    ProgressDialog dialog(session, session.hasStatusLines(), QApplication::activeWindow());
    return dialog.run();
  });
}

}  // namespace lv
