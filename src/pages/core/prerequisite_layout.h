#pragma once
// The four prerequisites, shown alike by the selection page and the status
// page: one layout.
#include <string>
#include <vector>

#include "frame/component_page_body.h"
#include "components/component_row.h"

namespace lv {

// The heading, the four rows and, at the bottom, `bottomLine` (control
// `bottomLineId`, 0 for a fixed text) beside "Download Installables";
// returns the bottom line.
QLabel* layoutPrerequisiteBody(ComponentPageBody& body, const std::vector<RowSinks>& sinks,
                            const std::string& bottomLine, int bottomLineId);

}  // namespace lv
