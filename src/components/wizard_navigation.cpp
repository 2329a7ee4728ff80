/*
 * Walks indexes from `from` in the given direction, asking each page once, and returns the first
 * one that is neither skipped nor hidden.
 */
#include "components/wizard_navigation.h"

namespace lv {

int findWizardPage(int from, int step, int count, bool extensionsOnlyMode,
                   const std::function<PageAnswers(int)>& answers) {
  for (int i = from; i >= 0 && i < count; i += step) {
    const PageAnswers a = answers(i);
    if (a.skipped) continue;
    if (extensionsOnlyMode && a.hiddenInExtensionsOnly) continue;
    return i;
  }
  return -1;
}

}  // namespace lv
