#pragma once
// The small modeless "Please wait..." window (template 153) shown while a
// long step blocks the user-interface thread. It takes no input.
#include <QDialog>

namespace lv {

inline constexpr int kPleaseWaitTemplateId = 153;

class DPleaseWaitDlg : public QDialog {
  Q_OBJECT
 public:
  DPleaseWaitDlg();

  // Create + ShowWindow: shows the window centred on the active window and
  // paints it at once, since the caller is about to block the event loop.
  void showNow();
};

}  // namespace lv
