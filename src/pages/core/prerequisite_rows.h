#pragma once
// The four prerequisites, shown alike by the selection page and the status
// page: one row table and one layout.
#include <span>
#include <string>
#include <vector>

#include "app/frame/component_page_body.h"
#include "components/component_row.h"

namespace lv {

std::span<const ComponentRow> prerequisiteRows();

// The heading, the four rows and, at the bottom, `bottomLine` (control
// `bottomLineId`, 0 for a fixed text) beside "Download Installables".
void layoutPrerequisiteBody(ComponentPageBody& body, const std::vector<RowSinks>& sinks,
                            const std::string& bottomLine, int bottomLineId);

}  // namespace lv
