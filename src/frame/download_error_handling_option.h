#pragma once
// The question after a failed download in a batch: Retry, Ignore, Ignore All
// or Quit (dialog 178).
#include <QDialog>
#include <QString>

#include "core/user_interface.h"

namespace lv {

inline constexpr int kFailureMessageId = 1192;
inline constexpr int kRetryButtonId = 1151;
inline constexpr int kIgnoreButtonId = 1148;
inline constexpr int kIgnoreAllButtonId = 1149;
inline constexpr int kQuitButtonId = 1150;

class DDownloadErrorHandlingOption : public QDialog {
  Q_OBJECT
 public:
  // Choice values: 1 Retry, 2 Ignore, 3 Ignore All, 0 Quit or none.
  static constexpr int kRetry = 1, kIgnore = 2, kIgnoreAll = 3, kNone = 0;

  explicit DDownloadErrorHandlingOption(QWidget* parent = nullptr);

  QString message;
  int choice = kNone;

  // Shows the message; IDOK for Retry, Ignore and Ignore All, IDCANCEL for
  // Quit, the close box and Escape.
  int DoModal();

  // What a batch makes of the dialog's result and choice.
  static DownloadFailureChoice toChoice(int result, int choice);
};

}  // namespace lv
