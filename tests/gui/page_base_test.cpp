/*
 * Exercises the shared page base through a minimal page: where its banner and side-strip headers
 * lie and how they follow a resize, the sizes of its bitmaps, and runGuarded. runGuarded must
 * return the operation's value, keep the refresh timer running only during the run, and refresh
 * the display after it. A throw inside the run must instead show a framework error box and return
 * 0. OnInitDialog is called before each check, since the headers and timer are set up there.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <stdexcept>

#include "frame/component_install_header.h"
#include "frame/property_page_base.h"
#include "platform/win_types.h"
#include "support/test_support.h"

using namespace lv;

namespace {

// Skipping and extensions-only hiding are both off, and each display refresh is counted, so tests
// can tell how many refreshes happened.
class TestPage : public lvDPropertyPageBase {
 public:
  explicit TestPage(AppContext& c) : lvDPropertyPageBase(c, 999, "Test - Title", "Banner Text") {}
  bool isPageSkipped() override { return false; }
  bool isExtensionsOnlyHidden() override { return false; }
  void refreshPageDisplay() override { ++displays; }
  int displays = 0;
};

}  // namespace

TEST(PageBase, HeadersFollowThePageAndTheStripStays165Wide) {
  test::TestWorld w;
  TestPage page(w.context);
  page.OnInitDialog();
  page.show();
  // Lets pending layout and show events run before geometry is read.
  QApplication::processEvents();
  auto* banner = page.findChild<QWidget*>("9702");
  auto* side = page.findChild<QWidget*>("9703");
  ASSERT_TRUE(banner && side);
  EXPECT_TRUE(banner->isVisible() && side->isVisible());
  // The banner spans the page width and is 70 high. The side strip is 165 wide and starts below
  // the banner.
  EXPECT_EQ(banner->geometry(), QRect(0, 0, page.width(), 70));
  EXPECT_EQ(side->geometry(), QRect(0, 70, 165, page.height()));
  // After a resize to 900 by 600, the banner takes the new width, the strip keeps its 165 width
  // and takes the new height.
  page.setFixedSize(900, 600);
  page.repaint();
  EXPECT_EQ(banner->width(), 900);
  EXPECT_EQ(side->width(), 165);
  EXPECT_EQ(side->height(), 600);
}

TEST(PageBase, BitmapsHaveTheirSizes) {
  EXPECT_EQ(loadBitmapResource(kBitmapPageBanner).size(), QSize(745, 70));
  EXPECT_EQ(loadBitmapResource(kBitmapSideStrip).size(), QSize(165, 415));
  EXPECT_EQ(loadBitmapResource(kBitmapDialogBanner).size(), QSize(500, 70));
  // An unknown resource id yields a null pixmap rather than an error.
  EXPECT_TRUE(loadBitmapResource(1).isNull());
}

TEST(PageBase, GuardedOperationRefreshesAndTimesTheRun) {
  test::TestWorld w;
  TestPage page(w.context);
  page.OnInitDialog();
  bool timerDuringRun = false;
  // The operation's return value passes through; the timer is checked from inside the run.
  EXPECT_EQ(page.runGuarded([&] {
    timerDuringRun = page.refreshTimerActive();
    return 1;
  }),
            1);
  EXPECT_TRUE(timerDuringRun);
  EXPECT_FALSE(page.refreshTimerActive());
  // The display is refreshed exactly once, after the run, and no message appears.
  EXPECT_EQ(page.displays, 1);
  EXPECT_TRUE(w.ui.asked().empty());
}

TEST(PageBase, AThrowingOperationShowsUnexpectedError101) {
  test::TestWorld w;
  TestPage page(w.context);
  page.OnInitDialog();
  // A throw becomes a return of 0 plus one error box, and the display is still refreshed once.
  EXPECT_EQ(page.runGuarded([]() -> int { throw std::runtime_error("boom"); }), 0);
  EXPECT_FALSE(page.refreshTimerActive());
  EXPECT_EQ(page.displays, 1);
  auto asked = w.ui.asked();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].text, "Unexpected Error 101");
  // A framework box: the executable's name without its extension.
  EXPECT_EQ(asked[0].caption, "LumivantVisionSoftware_9_3_0_526_Installer_120825");
  EXPECT_EQ(asked[0].style, win::MB_OK);
}

TEST(PageBase, RefreshTimerRedrawsWhileAnOperationRuns) {
  test::TestWorld w;
  TestPage page(w.context);
  page.OnInitDialog();
  // The run pumps events until the timer's refresh has happened, failing after 5 seconds. The
  // refresh after the run then makes at least two.
  page.runGuarded([&] {
    // The modal dialogs of a batch pump events; so does this wait.
    test::waitFor(
        [&] {
          QApplication::processEvents();
          return page.displays >= 1;
        },
        std::chrono::milliseconds(5000));
    return 1;
  });
  EXPECT_GE(page.displays, 2);  // once by the timer, once after the run
}
