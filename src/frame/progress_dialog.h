#pragma once
// The window of a modal progress session: banner (bitmap 138), the status
// lines, the progress bar (1101) and the Abort button (2). The download-and-
// install and the uninstall dialogs are this window around their sessions.
#include <QDialog>
#include <QTimer>
#include <memory>

#include "core/progress_session.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace lv {

class UiCallGate;
class nvComponentInstallHeader;

inline constexpr int kStatusTextId = 1004;
inline constexpr int kSizeTextId = 1005;
inline constexpr int kInstallTextId = 1103;
inline constexpr int kProgressBarId = 1101;

class ProgressDialog : public QDialog, public ProgressView {
  Q_OBJECT
 public:
  // `statusLines` false: the uninstall layout, with the one line 1103.
  ProgressDialog(ProgressSession& session, bool statusLines, QWidget* parent = nullptr);
  ~ProgressDialog() override;

  // DoModal: starts the session and runs until it ends; IDOK or IDCANCEL.
  int run();

  // ProgressView
  void showTexts(const ProgressTexts& texts) override;
  void setProgress(int position) override;
  int progress() const override;
  void setCreep(bool on) override;
  void end(int result, int pauseMs) override;

  // The Abort button: asks first; Yes ends the dialog with IDCANCEL.
  void requestAbort();

 protected:
  void reject() override { requestAbort(); }
  void resizeEvent(QResizeEvent* event) override;

 private:
  ProgressSession& session_;
  std::shared_ptr<UiCallGate> gate_;
  nvComponentInstallHeader* banner_ = nullptr;
  QLabel* status_ = nullptr;
  QLabel* size_ = nullptr;
  QLabel* install_ = nullptr;
  QProgressBar* bar_ = nullptr;
  QPushButton* abort_ = nullptr;
  QTimer creep_;
  int result_ = 2;
  bool ending_ = false;
};

}  // namespace lv
