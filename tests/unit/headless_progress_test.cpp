/*
 * Runs runHeadless against a fake session whose steps act on the view one after another. The code
 * passed to end becomes the result, a progress value set by a step reads straight back, the
 * caption comes out as Caption, and the session is stopped when the run ends.
 */
#include <gtest/gtest.h>

#include "core/headless_progress.h"
#include "support/fake_progress_session.h"

using namespace lv;

TEST(HeadlessProgress, RunsTheWorkersCallsInOrderUntilTheSessionEnds) {
  test::FakeProgressSession session;
  std::vector<int> seen;
  session.steps = {
      [&](ProgressView& v) { v.setProgress(10), seen.push_back(v.progress()); },
      [&](ProgressView& v) { v.setProgress(500), seen.push_back(v.progress()); },
      [&](ProgressView& v) { v.end(win::IDOK, 0); },
  };
  HeadlessView view;
  EXPECT_EQ(runHeadless(session, view), win::IDOK);
  EXPECT_EQ(seen, (std::vector<int>{10, 500}));
  EXPECT_EQ(view.texts().caption, "Caption");
  EXPECT_TRUE(session.stopped);
}

TEST(HeadlessProgress, CreepTicksWhileOn) {
  test::FakeProgressSession session;
  session.steps = {[](ProgressView& v) { v.setCreep(true); }, [](ProgressView& v) { v.end(win::IDCANCEL, 0); }};
  session.beforeLastStep = [&] { return session.creeps >= 2; };
  HeadlessView view;
  EXPECT_EQ(runHeadless(session, view), win::IDCANCEL);
  EXPECT_GE(session.creeps.load(), 2);
}
