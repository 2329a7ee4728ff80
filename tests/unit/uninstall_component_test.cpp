/*
 * Tests the dialog that removes one component, using removal callbacks that succeed, fail, wait
 * for the progress bar to move, or wait for a stop flag. Each test builds a TestWorld and
 * constructs the dialog with its place in the batch, a component record and the callback. It then
 * runs the dialog modally or through runHeadless with a view. It checks the recorded progress
 * positions, the dialog's result and the questions the world's UI was asked. The callback receives
 * the dialog's stop flag, and the last test shows the destructor setting that flag and waiting for
 * the worker.
 */
#include <gtest/gtest.h>

#include <atomic>

#include "core/headless_progress.h"
#include "engine/uninstall_component.h"
#include "support/test_support.h"

using namespace lv;

namespace {

// Only the display name differs between records; every other field is the same in each test.
ComponentRecord record(const char* name) {
  return ComponentRecord(name, "http://127.0.0.1:9/x", "x.exe", "", "", false, 0, false, nullptr, nullptr, nullptr,
                         "Test");
}

// A view that counts the creep and can hold the removal until it crept.
class WatchingView : public HeadlessView {
 public:
  // Atomic because the removal callback in the third test reads it on the worker thread while
  // progress reports raise it.
  std::atomic<int> highest{0};
  void setProgress(int position) override {
    HeadlessView::setProgress(position);
    if (position > highest) highest = position;
  }
};

}  // namespace

TEST(DUninstallComponent, ASuccessfulRemovalClosesByItself) {
  test::TestWorld w;
  int removals = 0;
  // Index 2 and count 3 become the banner title 'Uninstalling component 2 of 3' checked below.
  DUninstallComponent dialog(w.context, 2, 3, record("TightVNC 2.5.2"), [&](const std::atomic<bool>&) {
    ++removals;
    return true;
  });
  EXPECT_EQ(dialog.DoModal(), win::IDOK);
  EXPECT_EQ(removals, 1);
  // The UI's first progress run; on success its positions go from 0 to 1000, an empty bar to a
  // full one.
  const auto run = w.ui.progressRuns().at(0);
  EXPECT_EQ(run.first.caption, "Lumivant Vision Software 9.3.0.526 Installer - Uninstall Components");
  EXPECT_EQ(run.first.bannerTitle, "Uninstalling component 2 of 3");
  EXPECT_EQ(run.first.bannerName, "TightVNC 2.5.2");
  EXPECT_EQ(run.first.install, "Uninstalling... Please wait...");
  EXPECT_EQ(run.positions.front(), 0);
  EXPECT_EQ(run.positions.back(), 1000);
  EXPECT_TRUE(w.ui.asked().empty());
  EXPECT_FALSE(dialog.hasStatusLines());
}

TEST(DUninstallComponent, AFailedRemovalSaysSoOnceAndWaitsForAbort) {
  test::TestWorld w;
  DUninstallComponent dialog(w.context, 1, 1, record("Windows Installer 3.1"),
                             [](const std::atomic<bool>&) { return false; });
  HeadlessView view;
  // Unlike a success, a failed removal is not closed by the dialog itself: the headless run ends
  // with IDCANCEL, the bar stays at 0 and the creep is stopped.
  EXPECT_EQ(runHeadless(dialog, view), win::IDCANCEL);
  EXPECT_EQ(view.progress(), 0);
  EXPECT_FALSE(view.creeping());
  const auto asked = w.ui.asked();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].text, kUninstallFailedMessage);
  EXPECT_EQ(asked[0].caption, "LumivantVisionSoftware_9_3_0_526_Installer_120825");
}

TEST(DUninstallComponent, TheBarCreepsWhileTheRemovalRuns) {
  test::TestWorld w;
  WatchingView view;
  DUninstallComponent dialog(w.context, 1, 1, record("Python 2.6.6"), [&view](const std::atomic<bool>& stop) {
    // Done once the creep timer moved the bar.
    return test::waitFor([&] { return stop || view.highest >= 1; });
  });
  // The callback returns waitFor's result, so if the bar never moved the removal reports failure
  // and the run would not end with IDOK.
  EXPECT_EQ(runHeadless(dialog, view), win::IDOK);
  EXPECT_EQ(view.progress(), 1000);
}

TEST(DUninstallComponent, AbortIsConfirmedAndStopsTheWorker) {
  test::TestWorld w;
  std::atomic<bool> started{false};
  std::atomic<bool> sawStop{false};
  {
    DUninstallComponent dialog(w.context, 1, 1, record("TightVNC 2.5.2"), [&](const std::atomic<bool>& stop) {
      started = true;
      // Up to 30 s for the stop flag; if the destructor never sets it, waitFor gives up, sawStop
      // stays false and the test fails instead of hanging.
      test::waitFor([&] { return stop.load(); }, std::chrono::seconds(30));
      sawStop = stop.load();
      return false;
    });
    // The queued answer is what confirmAbort's question returns.
    w.ui.answer(win::IDNO);
    EXPECT_EQ(dialog.confirmAbort(), win::IDNO);
    const auto asked = w.ui.asked();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].text, "Do you want to abort uninstallation of the selected components?");
    EXPECT_EQ(asked[0].caption, "Confirmation");
    EXPECT_EQ(asked[0].style, win::MB_YESNO);

    // Started by hand with a channel that drops the reports, then torn
    // down while the removal runs, as after Abort and Yes.
    struct Dropping : ProgressChannel {
      // send reports success without running the report and post drops it, so no progress ever
      // reaches the view.
      bool send(std::function<void()>, const std::atomic<bool>&) override { return true; }
      void post(std::function<void()>) override {}
    };
    HeadlessView view;
    dialog.start(view, std::make_shared<Dropping>());
    // Waiting until the callback has started makes the destructor's stop land during the removal
    // rather than before it.
    ASSERT_TRUE(test::waitFor([&] { return started.load(); }));
  }
  // The destructor set the flag and waited for the worker.
  EXPECT_TRUE(sawStop);
  // A removal stopped by its dialog says nothing.
  EXPECT_EQ(w.ui.asked().size(), 1u);
}
