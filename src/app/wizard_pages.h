#pragma once
// The wizard's pages in sheet order as plain data: banner text, navigation
// name and fixed component rows. Lets the command line walk what the pages
// hold without creating any window.
#include <span>
#include <vector>

#include "components/component_row.h"

namespace lv {

struct WizardPageInfo {
  const char* headerText;
  const char* pageName;
  std::span<const ComponentRow> rows;
};

std::vector<WizardPageInfo> wizardPages();

}  // namespace lv
