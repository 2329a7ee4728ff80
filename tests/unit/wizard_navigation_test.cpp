/*
 * Tests findWizardPage, which picks the page the wizard lands on when it moves one step forward or
 * back. The search starts one step from the active page and passes over skipped pages and, in
 * extensions-only mode, hidden ones, giving -1 when no page is left.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "components/wizard_navigation.h"

using lv::PageAnswers;

namespace {
// The fifteen pages in wizard order with their "Extensions Only" answers.
constexpr bool kHidden[15] = {false, false, false, false, false, true, true, false,
                              true,  true,  true,  false, false, false, false};
}  // namespace

TEST(WizardNavigation, LandingPages) {
  struct Case {
    const char* what;
    std::vector<int> skipped;
    bool extensionsOnly;
    int active, step, expected;
  } cases[] = {
      {"next from the prerequisite status page in extensions-only mode", {}, true, 4, +1, 7},
      {"next from extensions in extensions-only mode", {}, true, 7, +1, 11},
      {"back from extensions in extensions-only mode", {}, true, 7, -1, 4},
      {"next without the mode visits core components", {}, false, 4, +1, 5},
      {"prerequisites installed: next from resources", {3}, false, 2, +1, 4},
      {"prerequisites installed: back from their status page", {3}, false, 4, -1, 2},
      {"core status skipped, mode off", {6}, false, 5, +1, 7},
      {"next from the last page finds none", {}, false, 14, +1, -1},
      {"back from the first page finds none", {}, false, 0, -1, -1},
      {"all after the page skipped", {12, 13, 14}, false, 11, +1, -1},
  };
  // In extensions-only mode pages 5, 6, 8, 9 and 10 are passed over. From page 4 forward, the
  // search goes through 5 and 6 and stops at 7; from 7, it goes through 8, 9 and 10 and lands on
  // 11.
  for (const auto& c : cases) {
    // A page's answers pair whether the case lists it as skipped with its hidden flag from
    // kHidden.
    auto answers = [&](int i) {
      bool skipped = std::find(c.skipped.begin(), c.skipped.end(), i) != c.skipped.end();
      return PageAnswers{skipped, kHidden[i]};
    };
    EXPECT_EQ(lv::findWizardPage(c.active + c.step, c.step, 15, c.extensionsOnly, answers), c.expected) << c.what;
  }
}
