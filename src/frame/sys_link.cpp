/*
 * Turns a control text with <a>...</a> marks into label HTML and into plain text. partsOf splits
 * the text into plain and linked parts. setLinkText escapes each part and wraps linked ones in an
 * anchor, whose activation calls click(). shownText joins the same parts with the marks dropped.
 */
#include "frame/sys_link.h"

#include <vector>

namespace lv {

namespace {

constexpr std::string_view kOpen = "<a>";
constexpr std::string_view kClose = "</a>";

struct Part {
  std::string text;
  bool link;
};

// The text in plain and marked parts; an unclosed mark is plain text.
std::vector<Part> partsOf(const std::string& text) {
  std::vector<Part> parts;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t open = text.find(kOpen, at);
    // The close mark is looked for only after the open mark, so "</a><a>x</a>" gives the plain
    // part "</a>" and the link "x".
    const std::size_t close = open == std::string::npos ? open : text.find(kClose, open + kOpen.size());
    // With no open mark, or none with a close after it, the loop stops and the rest, marks
    // included, becomes the final plain part.
    if (close == std::string::npos) break;
    parts.push_back({text.substr(at, open - at), false});
    parts.push_back({text.substr(open + kOpen.size(), close - open - kOpen.size()), true});
    at = close + kClose.size();
  }
  // A last plain part is always added, possibly empty: "see <a>help</a>" gives "see ", the link
  // "help", then "".
  parts.push_back({text.substr(std::min(at, text.size())), false});
  return parts;
}

}  // namespace

SysLink::SysLink(int id, QWidget* parent) : QLabel(parent) {
  setObjectName(QString::number(id));
  setTextFormat(Qt::RichText);
  setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
  setOpenExternalLinks(false);
  connect(this, &QLabel::linkActivated, this, [this] { click(); });
}

void SysLink::setLinkText(const std::string& text) {
  linkText_ = text;
  QString html;
  for (const Part& part : partsOf(text)) {
    const QString escaped = QString::fromStdString(part.text).toHtmlEscaped();
    html += part.link ? "<a href=\"#\">" + escaped + "</a>" : escaped;
  }
  setText(html);
}

std::string SysLink::shownText() const {
  std::string shown;
  for (const Part& part : partsOf(linkText_)) shown += part.text;
  return shown;
}

}  // namespace lv
