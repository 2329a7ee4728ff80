#pragma once
// The two core products, shown alike by the core page and the core status
// page: one layout.
#include <string>
#include <vector>

#include "frame/component_page_body.h"
#include "components/component_row.h"

namespace lv {

// The introductory lines, `heading`, the two rows (with Install buttons only
// when `withInstall`) and, at the bottom, `bottomLine` (control
// `bottomLineId`, 0 for a fixed text) beside "Download Installables";
// returns the bottom line.
QLabel* layoutCoreComponentBody(ComponentPageBody& body, const std::vector<RowSinks>& sinks, const char* heading,
                             bool withInstall, const std::string& bottomLine, int bottomLineId);

}  // namespace lv
