#include "pages/catalogs/catalog_tab_page.h"

#include <QFontMetrics>
#include <QLabel>
#include <optional>


#include "catalogs/catalog_kind.h"
#include "pages/catalogs/catalog_action_gate.h"

namespace lv {

namespace {

// The message line of a list tab page: an empty static text at (0, 20, 263 x 11).
const QRect kMessageLineDlu(0, 20, 263, 11);
const QRect kNotAvailableTextDlu(17, 39, 219, 24);

}  // namespace

QRect templateRect(const QRect& dlu) {
  return QRect(QPoint(dluX(dlu.x()), dluY(dlu.y())), QPoint(dluX(dlu.x() + dlu.width()) - 1, dluY(dlu.y() + dlu.height()) - 1));
}

DCatalogTabPage::DCatalogTabPage(int templateId, QWidget* parent, CatalogActionGate* gate)
    : QWidget(parent), gate_(gate) {
  setObjectName(QString("dialog%1").arg(templateId));
  resize(dluX(kTabPageWidthDlu), dluY(kTabPageHeightDlu));
  // Created disabled; the tab control enables it once it is in place.
  setEnabled(false);
  messageLine_ = new QLabel(this);
  messageLine_->setObjectName(QString::number(kMessageLineId));
  messageLine_->setGeometry(templateRect(kMessageLineDlu));
  messageLine_->lower();
}

void DCatalogTabPage::buildRows() {
  model().build(tabCategory);
  for (QWidget* control : rowControls_) delete control;
  rowControls_.clear();
  rowFont_ = font();
  makeRows();
  updateRowStates();
  messageLine_->clear();
  update();
}

int DCatalogTabPage::onRowAction(int rowIndex, int actionCode) {
  std::optional<CatalogActionGate::Scope> acting;
  if (gate_) acting.emplace(*gate_);
  model().rowAction(rowIndex, actionCode);
  updateRowStates();
  return 1;
}

namespace {

// The row font, smaller in half points until `text` fits `width`.
QFont fittingFont(QFont font, const QString& text, int width) {
  const qreal floor = font.pointSizeF() * 0.7;
  while (QFontMetrics(font).horizontalAdvance(text) > width && font.pointSizeF() - 0.5 >= floor) {
    font.setPointSizeF(font.pointSizeF() - 0.5);
  }
  return font;
}

// What a push button's frame and margins take of its width.
constexpr int kButtonPadding = 8;

}  // namespace

void DCatalogTabPage::setRowText(QLabel& label, const QString& text) const {
  label.setText(text);
  label.setFont(fittingFont(rowFont_, text, label.width()));
}

QLabel* DCatalogTabPage::makeLabel(const QString& text, const QRect& rect) {
  auto* label = new QLabel(this);
  label->setObjectName(QString::number(kLabelId));
  label->setGeometry(rect);
  setRowText(*label, text);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->show();
  addRowControl(label);
  return label;
}

DDynamicButton* DCatalogTabPage::makeButton(const QString& caption, const QRect& rect, int id, int rowIndex,
                                            int actionCode) {
  auto* button = new DDynamicButton(caption, rect, this, id);
  button->setFont(fittingFont(rowFont_, caption, rect.width() - kButtonPadding));
  button->owner = this;
  button->rowIndex = rowIndex;
  button->actionCode = actionCode;
  addRowControl(button);
  return button;
}

DTabNotAvailable::DTabNotAvailable(int templateId, const QString& text, QWidget* parent) : QWidget(parent) {
  setObjectName(QString("dialog%1").arg(templateId));
  setEnabled(false);
  auto* label = new QLabel(text, this);
  label->setObjectName(QString::number(kMessageLineId));
  // The text breaks its lines itself; our font may need more than the
  // template's width for them.
  const QRect place = templateRect(kNotAvailableTextDlu);
  label->setGeometry(QRect(place.topLeft(), place.size().expandedTo(label->sizeHint())));
}

}  // namespace lv
