/*
 * Builds the body that the prerequisite pages share: a heading, four component rows, and a bottom
 * line beside the download button.
 */
#include "pages/core/prerequisite_layout.h"

namespace lv {

namespace {

// Only the two runtime redistributables can be uninstalled from the pages.
constexpr PageRow kPageRows[] = {
    {nullptr, {1104, 1105, 1032}, {}, {1112, kUninstallCaption}},
    {nullptr, {1107, 1034, 1110}, {}, {1114, kUninstallCaption}},
    {nullptr, {1108, 1092, 1111}, {}, {}},
    {nullptr, {1109, 1093, 1113}, {}, {}},
};

constexpr const char* kHeading = "Pre-requisites Installation Status";
constexpr PageButton kDownload = {1036, kDownloadInstallablesCaption};

}  // namespace

// Steps run in layout order, heading, rows, then bottom line, and the label that addBottom makes
// for the bottom line is handed back to the caller.
QLabel* layoutPrerequisiteBody(ComponentPageBody& body, const std::vector<RowSinks>& sinks,
                            const std::string& bottomLine, int bottomLineId) {
  body.addHeading(kHeading);
  body.addRows(kPageRows, sinks);
  return body.addBottom(bottomLine, bottomLineId, kDownload);
}

}  // namespace lv
