/*
 * Drives ProgressDialog with a fake session whose steps call ProgressView methods one after
 * another. The tests check that texts, the progress value and the end code reach the dialog's
 * title and its widgets, found by numeric object names. The abort button asks the session each
 * time, and only a yes answer ends run with IDCANCEL. Passing false to the constructor gives the
 * uninstall layout: it lacks label 1004 but keeps 1103.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include "frame/progress_dialog.h"
#include "support/fake_progress_session.h"
#include "support/test_support.h"

using namespace lv;

TEST(ProgressDialog, ShowsTheWorkersReportsAndEndsWithItsResult) {
  test::FakeProgressSession session;
  std::vector<int> positions;
  session.steps = {
      [&](ProgressView& v) {
        // Six texts; the first becomes the window title and the fifth the text of label 1005.
        v.showTexts({"Title", "Installing component 2 of 5", "Python 2.6.6", "Downloading...", "Downloaded 1 KB", ""});
      },
      [&](ProgressView& v) { v.setProgress(250); },
      [&](ProgressView& v) { v.end(win::IDOK, 100); },
  };
  ProgressDialog dialog(session, true);
  EXPECT_EQ(dialog.run(), win::IDOK);
  EXPECT_EQ(dialog.windowTitle(), "Title");
  EXPECT_EQ(dialog.findChild<QLabel*>("1005")->text(), "Downloaded 1 KB");
  EXPECT_EQ(dialog.findChild<QProgressBar*>("1101")->value(), 250);
}

TEST(ProgressDialog, AbortAsksAndOnlyYesEndsTheDialog) {
  test::FakeProgressSession session;
  session.steps = {[](ProgressView&) {}};
  session.holdAfterSteps = true;  // the worker keeps "downloading"
  ProgressDialog dialog(session, true);
  // The timer fires once run's event loop is going. The second click ends the dialog only because
  // abortAnswer was changed in between.
  QTimer::singleShot(50, [&] {
    dialog.findChild<QPushButton*>("2")->click();  // No: keeps running
    EXPECT_TRUE(dialog.isVisible());
    session.abortAnswer = win::IDYES;
    dialog.findChild<QPushButton*>("2")->click();
  });
  EXPECT_EQ(dialog.run(), win::IDCANCEL);
  // Both clicks asked, including the one that was refused.
  EXPECT_EQ(session.abortsAsked, 2);
}

TEST(ProgressDialog, UninstallLayoutHasOneLine) {
  test::FakeProgressSession session;
  session.steps = {[](ProgressView& v) { v.end(win::IDOK, 0); }};
  ProgressDialog dialog(session, false);
  EXPECT_EQ(dialog.findChild<QLabel*>("1004"), nullptr);
  EXPECT_NE(dialog.findChild<QLabel*>("1103"), nullptr);
  EXPECT_EQ(dialog.run(), win::IDOK);
}
