/*
 * Checks that each button of the download-failure dialog, and the close box, ends DoModal with the
 * expected result and choice number, and that toChoice maps that pair to the batch choice.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "frame/download_error_handling_option.h"
#include "platform/win_types.h"

using namespace lv;

TEST(DownloadErrorHandlingOption, EachButtonGivesItsChoice) {
  struct Case {
    int button;
    int result;
    int choice;
    DownloadFailureChoice batch;
  } cases[] = {
      {kRetryButtonId, win::IDOK, 1, DownloadFailureChoice::Retry},
      {kIgnoreButtonId, win::IDOK, 2, DownloadFailureChoice::Ignore},
      {kIgnoreAllButtonId, win::IDOK, 3, DownloadFailureChoice::IgnoreAll},
      {kQuitButtonId, win::IDCANCEL, 0, DownloadFailureChoice::Quit},
      {0, win::IDCANCEL, 0, DownloadFailureChoice::Quit},  // the close box
  };
  for (const auto& c : cases) {
    DDownloadErrorHandlingOption dialog;
    dialog.message = "Error - Unable to download the component 'python-2.6.6.msi'";
    // Runs inside DoModal's loop, so the message set beforehand must already be shown in label
    // 1192 when the button is clicked.
    QTimer::singleShot(0, &dialog, [&] {
      EXPECT_EQ(dialog.findChild<QLabel*>("1192")->text(), dialog.message);
      if (c.button) {
        dialog.findChild<QPushButton*>(QString::number(c.button))->click();
      } else {
        dialog.reject();
      }
    });
    const int result = dialog.DoModal();
    EXPECT_EQ(result, c.result) << c.button;
    EXPECT_EQ(dialog.choice, c.choice) << c.button;
    // For example, IDOK with choice 3 maps to IgnoreAll, and IDCANCEL with 0 maps to Quit.
    EXPECT_EQ(DDownloadErrorHandlingOption::toChoice(result, dialog.choice), c.batch) << c.button;
    // The title is compared exactly as the dialog spells it.
    EXPECT_EQ(dialog.windowTitle(), "Unabe to Download Component");
  }
}
