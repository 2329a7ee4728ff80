/*
 * Runs the uninstall progress dialog over a DUninstallComponent session whose removal step is a
 * supplied function, and the please-wait window of QtUserInterface. One test lets the removal
 * succeed and reads the title, labels and banner after the dialog has closed by itself. The other
 * makes the removal fail and answers the abort question through the test world's scripted user
 * interface.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <atomic>

#include "frame/component_install_header.h"
#include "frame/progress_dialog.h"
#include "frame/qt_user_interface.h"
#include "engine/uninstall_component.h"
#include "platform/win_types.h"
#include "support/test_support.h"

using namespace lv;

namespace {

// Every argument but the display name is fixed; only the name is read back, as the banner
// subtitle.
ComponentRecord record(const char* name) {
  return ComponentRecord(name, "http://127.0.0.1:9/x", "x.exe", "", "", false, 0, false, nullptr, nullptr, nullptr,
                         "Test");
}

// Returns the first visible top-level window with exactly that title, or null.
QWidget* visibleTopLevel(const QString& title) {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->isVisible() && widget->windowTitle() == title) return widget;
  }
  return nullptr;
}

}  // namespace

TEST(UninstallDialog, ClosesByItselfWhenTheRemovalSucceeded) {
  test::TestWorld w;
  // The 2 and 3 give the banner's "component 2 of 3"; the removal returns true at once.
  DUninstallComponent session(w.context, 2, 3, record("TightVNC 2.5.2"),
                              [](const std::atomic<bool>&) { return true; });
  ProgressDialog dialog(session, session.hasStatusLines());
  EXPECT_EQ(dialog.findChild<QLabel*>("1004"), nullptr);
  // run returns IDOK with no input, so the dialog closed itself, and the progress bar is left at
  // 1000.
  EXPECT_EQ(dialog.run(), win::IDOK);
  EXPECT_EQ(dialog.windowTitle(), "Lumivant Vision Software 9.3.0.526 Installer - Uninstall Components");
  EXPECT_EQ(dialog.findChild<QLabel*>("1103")->text(), "Uninstalling... Please wait...");
  EXPECT_EQ(dialog.findChild<QProgressBar*>("1101")->value(), 1000);
  auto* banner = dialog.findChild<nvComponentInstallHeader*>("9702");
  ASSERT_NE(banner, nullptr);
  EXPECT_EQ(banner->title(), "Uninstalling component 2 of 3");
  EXPECT_EQ(banner->subtitle(), "TightVNC 2.5.2");
}

TEST(UninstallDialog, AfterAFailureOnlyAbortAndYesCloseIt) {
  test::TestWorld w;
  DUninstallComponent session(w.context, 1, 1, record("Windows Installer 3.1"),
                              [](const std::atomic<bool>&) { return false; });
  ProgressDialog dialog(session, session.hasStatusLines());
  bool openAfterNo = false;
  int barAfterFailure = -1;
  // The timer polls every 10 ms from inside run's event loop, because run does not return until
  // the dialog is closed.
  QTimer presser;
  QObject::connect(&presser, &QTimer::timeout, [&] {
    // The failure has been told once the worker's message box was answered.
    if (w.ui.asked().empty()) return;
    presser.stop();
    barAfterFailure = dialog.findChild<QProgressBar*>("1101")->value();
    // A No to the abort question must leave the dialog open; only Yes closes it, and run then
    // returns IDCANCEL.
    w.ui.answer(win::IDNO);
    dialog.findChild<QPushButton*>("2")->click();
    openAfterNo = dialog.isVisible();
    w.ui.answer(win::IDYES);
    dialog.findChild<QPushButton*>("2")->click();
  });
  presser.start(10);
  EXPECT_EQ(dialog.run(), win::IDCANCEL);
  EXPECT_TRUE(openAfterNo);
  EXPECT_EQ(barAfterFailure, 0);
  const auto texts = w.ui.texts();
  // One failure message, then the abort question once for each click.
  EXPECT_EQ(texts, (std::vector<std::string>{kUninstallFailedMessage, kAbortUninstallQuestion,
                                             kAbortUninstallQuestion}));
}

TEST(PleaseWait, ShowsItsWindowUntilTheNoticeGoes) {
  QtUserInterface ui;
  // The window lasts as long as the returned notice; resetting the notice and processing events
  // removes it.
  auto notice = ui.showPleaseWait();
  QWidget* window = visibleTopLevel("Please wait...");
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(window->isModal());
  auto* text = window->findChild<QLabel*>();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text(), "Finishing the installation.\nPlease wait...");
  notice.reset();
  QApplication::processEvents();
  EXPECT_EQ(visibleTopLevel("Please wait..."), nullptr);
}
