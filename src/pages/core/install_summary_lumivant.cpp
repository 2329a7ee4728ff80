/*
 * The summary page after installing reads the product folders and shows a heading, a launch line
 * and a bottom text. It fills the space between the launch line and the bottom text with grouped
 * launch links in two columns. Each link opens through openCompleteLink, using the folders read at
 * construction or again on each activation. An open that fails shows a message with the returned
 * code. Links are grouped into runs that share a group name: "Help Files" goes in the right column
 * and every other group in the left.
 */
#include "pages/core/install_summary_lumivant.h"

#include <QGroupBox>
#include <QLabel>
#include <algorithm>
#include <cstring>

#include "frame/sys_link.h"
#include "platform/text.h"
#include "platform/win_types.h"

namespace lv {

namespace {

constexpr const char* kHeading = "Successfully installed the selected components";
constexpr const char* kLaunchLine = "Please click on the links to launch the applications";
constexpr const char* kBottomLine =
    "Please click on the 'Next' button to install the optional Lumivant Modules.\nOr click on the 'Finish' button "
    "to complete the installation.";
constexpr const char* kArrow = "=>";
// ShellExecuteA returns an error code up to this value.
constexpr int kLastShellError = 32;
// The help files stand in a column of their own, right of the programs.
constexpr const char* kRightColumnGroup = "Help Files";

// Pixels.
constexpr int kColumnGap = 12;
// Gaps, group title height and bottom margin, link row height, indent and arrow sizes, all in
// pixels.
constexpr int kGroupGap = 8;
constexpr int kGroupTitle = 20;
constexpr int kGroupBottom = 6;
constexpr int kLinkHeight = 20;
constexpr int kIndent = 12;
constexpr int kArrowWidth = 18;
constexpr int kArrowGap = 4;

}  // namespace

lvDInstallSummaryLumivant::lvDInstallSummaryLumivant(AppContext& context)
    : lvDComponentPage(context, kTemplateId, WizardPageId::Complete, {PSWIZB_BACK | PSWIZB_NEXT, kCaptionFinish}) {
  // The folders are read here and again on every activation, so a link opens with the folders as
  // they currently are.
  readProductFolders(context.machine(), folders_);
}

void lvDInstallSummaryLumivant::initControls() {
  body().addHeading(kHeading);
  const QLabel* launch = body().addText(kLaunchLine, kLaunchLineId);
  const QLabel* bottom = body().addBottom(kBottomLine, 0, {});
  // QRect::bottom() is top + height - 1, hence the + 1. The links fill the space from just below
  // the launch line to just above the bottom text, with a gap of 8 at each end.
  layoutLinks(launch->geometry().bottom() + 1 + kGroupGap, bottom->geometry().top() - kGroupGap);
}

void lvDInstallSummaryLumivant::layoutLinks(int top, int bottom) {
  const QRect area = ComponentPageBody::area();
  // Two equal columns with the gap between them; for example, an area 500 wide gives (500 - 12) /
  // 2 = 244 for each.
  const int columnWidth = (area.width() - kColumnGap) / 2;
  // The next free top of the left (0) and right (1) column.
  int columnTop[2] = {top, top};
  const auto links = installationCompleteLinks();
  for (std::size_t first = 0; first < links.size();) {
    const char* group = links[first].group;
    // A group is a run of consecutive links whose group names compare equal by content. The same
    // name appearing again later starts a new box.
    std::size_t end = first;
    while (end < links.size() && std::strcmp(links[end].group, group) == 0) ++end;

    // Only the "Help Files" group goes in the right column.
    const int column = std::strcmp(group, kRightColumnGroup) == 0 ? 1 : 0;
    const int left = area.left() + column * (columnWidth + kColumnGap);
    // Title, one row per link, then a bottom margin: three links give 20 + 3 * 20 + 6 = 86.
    const int height = kGroupTitle + static_cast<int>(end - first) * kLinkHeight + kGroupBottom;
    auto* frame = new QGroupBox(QString::fromUtf8(group), this);
    // The box is made no taller than the space left in its column above the bottom.
    frame->setGeometry(left, columnTop[column], columnWidth, std::min(height, bottom - columnTop[column]));
    // The box is lowered so the arrows and links made after it lie above it.
    frame->lower();
    frame->show();

    int y = columnTop[column] + kGroupTitle;
    for (std::size_t i = first; i < end; ++i, y += kLinkHeight) {
      const CompleteLink& link = links[i];
      auto* arrow = new QLabel(kArrow, this);
      arrow->setGeometry(left + kIndent, y, kArrowWidth, kLinkHeight);
      arrow->show();
      auto* control = new SysLink(link.controlId, this);
      const int linkLeft = left + kIndent + kArrowWidth + kArrowGap;
      // The link runs from just right of the arrow to the column's right edge, less the indent.
      control->setGeometry(linkLeft, y, left + columnWidth - kIndent - linkLeft, kLinkHeight);
      // Only the main application's link text is formatted with its name; the others are used as
      // they are.
      control->setLinkText(link.controlId == kMainApplicationLinkId ? format(link.text, kMainApplicationLinkName)
                                                                     : std::string(link.text));
      connect(control, &SysLink::clicked, this, [this, &link] { openLink(link); });
      control->show();
    }
    // The column moves down by the full height plus the gap, even if the box was shortened.
    columnTop[column] += height + kGroupGap;
    first = end;
  }
}

bool lvDInstallSummaryLumivant::OnSetActive() {
  // The folders are read again so that links opened later use the folders as they now are.
  readProductFolders(context().machine(), folders_);
  return lvDComponentPage::OnSetActive();
}

void lvDInstallSummaryLumivant::openLink(const CompleteLink& link) {
  const int result = openCompleteLink(context().machine(), link, folders_);
  // A result of 32 or below counts as a failure; for example, a result of 5 shows the message
  // formatted with 5.
  if (result <= kLastShellError) context().messageBox(format(kUnableToAccessLink, result), win::MB_OK);
}

}  // namespace lv
