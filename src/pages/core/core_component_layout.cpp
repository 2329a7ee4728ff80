/*
 * Lays out the body shared by the core components page and its status page. It adds the fixed
 * intro lines, a heading, the two product rows and the bottom line beside the download button. The
 * rows come with or without Install buttons, chosen by the caller.
 */
#include "pages/core/core_component_layout.h"

namespace lv {

namespace {

// The status page has no Install buttons.
constexpr PageRow kPageRows[] = {
    {nullptr, {1001, 1002, 1003}, {1116, kInstallCaption}, {1115, kUninstallCaption}},
    {nullptr, {1111, 1037, 1038}, {1052, kInstallCaption}, {1051, kUninstallCaption}},
};
// An empty third member leaves the row without an Install button, while it keeps the same label
// ids and Uninstall button.
constexpr PageRow kStatusPageRows[] = {
    {nullptr, {1001, 1002, 1003}, {}, {1115, kUninstallCaption}},
    {nullptr, {1111, 1037, 1038}, {}, {1051, kUninstallCaption}},
};

constexpr const char* kIntroLines[] = {
    "The Lumivant Vision Software core components include the Lumivant Runtime installation.",
    "The Lumivant Runtime is a shared component used by the Lumivant Prismet SDK, the Lumivant Vision Apps and "
    "the Lumivant Vision Software.",
};
// The download button placed beside the bottom line, control 1106.
constexpr PageButton kDownload = {1106, kDownloadInstallablesCaption};

}  // namespace

QLabel* layoutCoreComponentBody(ComponentPageBody& body, const std::vector<RowSinks>& sinks, const char* heading,
                             bool withInstall, const std::string& bottomLine, int bottomLineId) {
  for (const char* line : kIntroLines) body.addText(line);
  body.addHeading(heading);
  // withInstall chooses between the two tables; both use the same label ids and Uninstall buttons.
  if (withInstall)
    body.addRows(kPageRows, sinks);
  else
    body.addRows(kStatusPageRows, sinks);
  // The bottom line is returned so the status page can use it as its status line.
  return body.addBottom(bottomLine, bottomLineId, kDownload);
}

}  // namespace lv
