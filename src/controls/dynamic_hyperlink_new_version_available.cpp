/*
 * Routes a click to the new-version flow instead of opening a target.
 */
#include "controls/dynamic_hyperlink_new_version_available.h"

namespace lv {

void DDynamicHyperlinkNewVersionAvailable::onClicked() {
  if (showNewVersionDialog) showNewVersionDialog();
}

}  // namespace lv
