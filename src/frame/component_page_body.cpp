/*
 * Lays out a component page's controls top to bottom with a cursor, y_, that each text, row, group
 * edge or line moves down; the bottom line and the download button are anchored to the body's
 * bottom edge instead. Rows keep pointers to the strings they show, so refresh copies those
 * strings into the labels, and the enable methods read the state texts to switch the install and
 * uninstall buttons. Click handlers receive a row's index in the order the rows were added.
 */
#include "frame/component_page_body.h"

#include <QFontMetrics>
#include <algorithm>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include "components/component_states.h"
#include "frame/dialog_units.h"
#include "frame/property_page_base.h"

namespace lv {

namespace {

// The body keeps the margins of the templates: from 120 to 494 units across
// and from 48 to 288 units down, clear of the banner and the side strip.
constexpr int kLeftDlu = 120;
constexpr int kTopDlu = 48;
constexpr int kRightDlu = 494;
constexpr int kBottomDlu = 288;

// Pixels. The extensions page, the fullest, must fit its nine rows in four
// groups between its two top lines and its bottom line.
constexpr int kTextGap = 4;
constexpr int kGroupGap = 3;
constexpr int kGroupTitle = 20;  // from the group's top to its first row
constexpr int kGroupBottom = 4;
constexpr int kGroupIndent = 8;
constexpr int kRowHeight = 21;
constexpr int kLabelHeight = 17;
constexpr int kColumnGap = 6;
constexpr int kButtonWidth = 60;
constexpr int kButtonHeight = 20;
constexpr int kDownloadMinWidth = 110;
constexpr int kDownloadHeight = 25;

}  // namespace

// The cursor starts at the body's top; every add method places its control at y_ and then moves y_
// down.
ComponentPageBody::ComponentPageBody(lvDPropertyPageBase& page) : page_(page), y_(area().top()) {}

QRect ComponentPageBody::area() {
  // QRect's second corner is inclusive, hence the minus one on both axes.
  return QRect(QPoint(dluX(kLeftDlu), dluY(kTopDlu)), QPoint(dluX(kRightDlu) - 1, dluY(kBottomDlu) - 1));
}

QLabel* ComponentPageBody::makeLabel(const std::string& text, int id, const QRect& geometry) {
  auto* label = new QLabel(QString::fromStdString(text), &page_);
  if (id) label->setObjectName(QString::number(id));
  label->setGeometry(geometry);
  label->show();
  return label;
}

QPushButton* ComponentPageBody::makeButton(const PageButton& button, const QRect& geometry) {
  auto* b = new QPushButton(QString::fromUtf8(button.caption), &page_);
  b->setObjectName(QString::number(button.id));
  // Not auto-default, so a row button does not become the default button when it takes focus.
  b->setAutoDefault(false);
  b->setGeometry(geometry);
  b->show();
  return b;
}

int ComponentPageBody::textHeight(const QLabel* label, int width) const {
  const QFontMetrics metrics(label->font());
  // The 1000-pixel box only bounds the wrapped measurement; a one-line text still gets the
  // 17-pixel minimum.
  return std::max(kLabelHeight, metrics.boundingRect(QRect(0, 0, width, 1000), Qt::TextWordWrap, label->text()).height());
}

QLabel* ComponentPageBody::addHeading(const std::string& text, int id) {
  QLabel* label = addText(text, id);
  QFont bold = label->font();
  bold.setBold(true);
  label->setFont(bold);
  return label;
}

QLabel* ComponentPageBody::addText(const std::string& text, int id) {
  const QRect body = area();
  QLabel* label = makeLabel(text, id, QRect(body.left(), y_, body.width(), kLabelHeight));
  label->setWordWrap(true);
  label->setFixedHeight(textHeight(label, body.width()));
  y_ += label->height() + kTextGap;
  return label;
}

void ComponentPageBody::beginGroup(const char* caption) {
  endGroup();
  group_ = new QGroupBox(QString::fromUtf8(caption), &page_);
  // Lowered beneath its sibling controls so the group's frame does not hide the rows placed inside
  // it.
  group_->lower();
  groupTop_ = y_;
  y_ += kGroupTitle;
}

void ComponentPageBody::endGroup() {
  if (!group_) return;
  const QRect body = area();
  y_ += kGroupBottom;
  // The group's height is known only here: from its top to the cursor after its last row and
  // bottom margin.
  group_->setGeometry(body.left(), groupTop_, body.width(), y_ - groupTop_);
  group_->show();
  group_ = nullptr;
  y_ += kGroupGap;
}

void ComponentPageBody::addRow(const RowControlIds& ids, const RowSinks& sinks, PageButton install,
                               PageButton uninstall) {
  const QRect body = area();
  const int indent = group_ ? kGroupIndent : 0;
  const int left = body.left() + indent;
  const int right = body.right() + 1 - indent;
  // Buttons take the right end; name, state and action share the rest.
  const int buttonsLeft = right - 2 * kButtonWidth - kColumnGap;
  // The three labels and three gaps fill exactly up to the buttons. For a body from 0 to 600 with
  // no group: buttonsLeft = 600 - 120 - 6 = 474, texts = 474 - 6 - 12 = 456, name 228, state 456 *
  // 28 / 100 = 127, action 101; 228 + 127 + 101 + 3 * 6 = 474.
  const int texts = buttonsLeft - kColumnGap - left - 2 * kColumnGap;
  const int nameWidth = texts / 2;
  const int stateWidth = texts * 28 / 100;
  const int actionWidth = texts - nameWidth - stateWidth;
  // Labels and buttons are centred in the 21-pixel row: labels 2 pixels down, buttons 0.
  const int labelTop = y_ + (kRowHeight - kLabelHeight) / 2;

  Row row{sinks, nullptr, nullptr, nullptr};
  int x = left;
  row.name = makeLabel(*sinks.nameText, ids.name, QRect(x, labelTop, nameWidth, kLabelHeight));
  x += nameWidth + kColumnGap;
  row.state = makeLabel(*sinks.stateText, ids.state, QRect(x, labelTop, stateWidth, kLabelHeight));
  x += stateWidth + kColumnGap;
  row.action = makeLabel(*sinks.actionText, ids.action, QRect(x, labelTop, actionWidth, kLabelHeight));

  const int buttonTop = y_ + (kRowHeight - kButtonHeight) / 2;
  if (install.id) row.install = makeButton(install, QRect(buttonsLeft, buttonTop, kButtonWidth, kButtonHeight));
  if (uninstall.id)
    row.uninstall = makeButton(
        uninstall, QRect(buttonsLeft + kButtonWidth + kColumnGap, buttonTop, kButtonWidth, kButtonHeight));
  rows_.push_back(row);
  y_ += kRowHeight;
}

void ComponentPageBody::addRows(std::span<const PageRow> rows, const std::vector<RowSinks>& sinks) {
  // Rows past the shorter of the two lists are dropped; a row naming a group closes any open group
  // and opens a new one.
  for (size_t i = 0; i < rows.size() && i < sinks.size(); ++i) {
    if (rows[i].group) beginGroup(rows[i].group);
    addRow(rows[i].ids, sinks[i], rows[i].install, rows[i].uninstall);
  }
  endGroup();
}

QLabel* ComponentPageBody::addBottom(const std::string& text, int lineId, PageButton download) {
  const QRect body = area();
  // The button takes what its caption needs; the line has the rest.
  const QString caption = QString::fromUtf8(download.caption ? download.caption : "");
  const int downloadWidth =
      download.id ? std::max(kDownloadMinWidth, QFontMetrics(page_.font()).horizontalAdvance(caption) + 24) : 0;
  const int lineWidth = body.width() - (download.id ? downloadWidth + kColumnGap : 0);
  QLabel* line = makeLabel(text, lineId, QRect(body.left(), body.top(), lineWidth, kLabelHeight));
  line->setWordWrap(true);
  // Two lines' room at least, as the status lines change their text later.
  const int height = std::max(2 * kLabelHeight, textHeight(line, lineWidth));
  // The line is made first to measure its wrapped height, then moved so its bottom sits on the
  // body's bottom edge.
  line->setGeometry(body.left(), body.bottom() + 1 - height, lineWidth, height);
  if (download.id) {
    download_ = makeButton(download, QRect(body.right() + 1 - downloadWidth, body.bottom() + 1 - kDownloadHeight,
                                           downloadWidth, kDownloadHeight));
    QObject::connect(download_, &QPushButton::clicked, &page_, [page = &page_] { page->onDownloadInstallables(); });
    showDownloadButton();
  }
  return line;
}

void ComponentPageBody::showDownloadButton() {
  // Visible only when the application's folder can be written; the page calls this again on each
  // activation.
  if (download_) download_->setVisible(page_.context().canWriteAppFolder);
}

void ComponentPageBody::refresh() {
  auto show = [](QLabel* label, const std::string& text) {
    const QString value = QString::fromStdString(text);
    // Comparing first avoids setting, and so repainting, labels whose text is unchanged.
    if (label->text() != value) label->setText(value);
  };
  for (const Row& row : rows_) {
    show(row.name, *row.sinks.nameText);
    show(row.state, *row.sinks.stateText);
    show(row.action, *row.sinks.actionText);
  }
}

void ComponentPageBody::onClicked(QPushButton* Row::*button, const std::function<void(int row)>& handler) {
  for (size_t i = 0; i < rows_.size(); ++i) {
    if (QPushButton* b = rows_[i].*button)
      QObject::connect(b, &QPushButton::clicked, &page_, [handler, row = static_cast<int>(i)] { handler(row); });
  }
}

void ComponentPageBody::onInstallClicked(const std::function<void(int row)>& handler) {
  onClicked(&Row::install, handler);
}

void ComponentPageBody::onUninstallClicked(const std::function<void(int row)>& handler) {
  onClicked(&Row::uninstall, handler);
}

QRect ComponentPageBody::lineRect() {
  const QRect body = area();
  const int indent = group_ ? kGroupIndent : 0;
  const QRect line(body.left() + indent, y_, body.width() - 2 * indent, kRowHeight);
  y_ += kRowHeight;
  return line;
}

void ComponentPageBody::enableGroupButtons() {
  for (size_t first = 0; first < rows_.size();) {
    size_t end = first + 1;
    while (end < rows_.size() && !rows_[end].install && !rows_[end].uninstall) ++end;
    bool notInstalled = false;
    bool notAbsent = false;
    for (size_t i = first; i < end; ++i) {
      const std::string& state = *rows_[i].sinks.stateText;
      notInstalled = notInstalled || state != state_text::kInstalled;
      notAbsent = notAbsent || state != state_text::kNotInstalled;
    }
    // A run whose states are installed and not installed enables both buttons; a run that is all
    // installed enables only uninstall.
    if (rows_[first].install) rows_[first].install->setEnabled(notInstalled);
    if (rows_[first].uninstall) rows_[first].uninstall->setEnabled(notAbsent);
    first = end;
  }
}

void ComponentPageBody::enableRowButtons() {
  for (const Row& row : rows_) {
    const std::string& state = *row.sinks.stateText;
    // Any state text other than these two enables both buttons.
    if (row.install) row.install->setEnabled(state != state_text::kInstalled);
    if (row.uninstall) row.uninstall->setEnabled(state != state_text::kNotInstalled);
  }
}

}  // namespace lv
