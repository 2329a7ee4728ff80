#pragma once
// The Back/Next search: from `from`, stepping by `step` (+1 or -1), the first
// page that is not skipped and not hidden in 'Extensions Only' mode; -1 when
// there is none. Pages are asked lazily, since a skip answer may probe the
// machine.
#include <functional>

namespace lv {

struct PageAnswers {
  bool skipped = false;
  bool hiddenInExtensionsOnly = false;
};

int findWizardPage(int from, int step, int count, bool extensionsOnlyMode,
                   const std::function<PageAnswers(int)>& answers);

}  // namespace lv
