/*
 * Implements the link label. createLink stores the target, underlines the font and sizes the
 * window to its text. A left click released inside the link, or Enter, Return or Space, calls
 * click, which opens the target through the shared link routine and reports a failure. An
 * accessibility factory, installed once, presents each link as a pressable link.
 */
#include "controls/dynamic_hyperlink.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionFocusRect>
#include <mutex>


namespace lv {

namespace {

// Links are links to assistive tools too: a pressable link, not a text.
class AccessibleHyperlink : public QAccessibleWidget {
 public:
  explicit AccessibleHyperlink(DDynamicHyperlink* link) : QAccessibleWidget(link, QAccessible::Link) {}
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name) return link()->text();
    return QAccessibleWidget::text(t);
  }
  QStringList actionNames() const override { return {pressAction()}; }
  void doAction(const QString& name) override {
    if (name == pressAction()) link()->click();
  }
  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.focusable = true;
    s.linked = true;
    return s;
  }

 private:
  DDynamicHyperlink* link() const { return static_cast<DDynamicHyperlink*>(widget()); }
};

QAccessibleInterface* hyperlinkAccessibility(const QString& className, QObject* object) {
  // The prefix test also matches subclasses such as the new-version link. A null return leaves
  // other widgets to other factories.
  if (auto* link = qobject_cast<DDynamicHyperlink*>(object); link && className.startsWith("lv::DDynamicHyperlink"))
    return new AccessibleHyperlink(link);
  return nullptr;
}

}  // namespace

QColor linkColor() { return QApplication::palette().color(QPalette::Link); }

DDynamicHyperlink::DDynamicHyperlink(AppContext& context, QWidget* parent) : QLabel(parent), context_(context) {
  static std::once_flag accessibility;
  // call_once keeps the factory from being installed once per link.
  std::call_once(accessibility, [] { QAccessible::installFactory(hyperlinkAccessibility); });
  setFocusPolicy(Qt::StrongFocus);
  setTextFormat(Qt::PlainText);
  // WM_ERASEBKGND: the dialog face behind the text.
  setAutoFillBackground(true);
  setBackgroundRole(QPalette::Button);
  // The text keeps the colour its window gives static texts.
  setForegroundRole(QPalette::WindowText);
}

bool DDynamicHyperlink::createLink(const QString& text, unsigned style, const QRect& rect, QWidget* parent,
                                   const std::string& target, QFont& font, int id) {
  url = target;
  // The caller's font is changed too, since it arrives by reference.
  font.setUnderline(true);
  linkFont_ = font;
  style_ = style;
  if (parent != parentWidget()) setParent(parent);
  setObjectName(QString::number(id));
  setText(text);
  setGeometry(rect);
  setFont(linkFont_);
  // Centre wins over right when both bits are set, and the text always sits at the top.
  if (style_ & SS_CENTER)
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  else if (style_ & SS_RIGHT)
    setAlignment(Qt::AlignRight | Qt::AlignTop);
  else
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
  fitToText();
  loadHandCursor();
  show();
  return true;
}

void DDynamicHyperlink::fitToText() {
  const QRect frame = geometry();
  const QRect client = contentsRect();
  // The frame's extra size is added back so the window fits text plus frame. For example, text 80
  // px wide and 16 high with a 2 px border on each side gives 84 by 20.
  const int frameWidth = frame.width() - client.width();
  const int frameHeight = frame.height() - client.height();
  const QFontMetrics metrics(linkFont_);
  const int width = metrics.horizontalAdvance(text()) + frameWidth;
  const int height = metrics.height() + frameHeight;
  QRect fitted = frame;
  if (style_ & SS_CENTERIMAGE) {
    // Centring vertically splits the spare height: with a 30 px frame and 20 px text, the top
    // moves down by 5.
    const int shrink = (frame.height() - height) / 2;
    fitted.setTop(frame.top() + shrink);
    fitted.setHeight(height);
  } else {
    fitted.setHeight(height);
  }
  if (style_ & SS_CENTER) {
    const int shrink = (frame.width() - width) / 2;
    fitted.setLeft(frame.left() + shrink);
    fitted.setWidth(width);
  } else if (style_ & SS_RIGHT) {
    // Right-anchored links keep their right edge and grow or shrink to the left.
    fitted.setLeft(frame.right() + 1 - width);
  } else {
    fitted.setWidth(width);
  }
  setGeometry(fitted);
}

void DDynamicHyperlink::loadHandCursor() {
  // The cursor is set only once, however often a link is created.
  if (handCursor_) return;
  setCursor(Qt::PointingHandCursor);
  handCursor_ = true;
}

void DDynamicHyperlink::click() { onClicked(); }

void DDynamicHyperlink::onClicked() {
  int errorCode = 0;
  // Zero or below means failure, and the error code from openLink picks the message.
  if (openLink(url, text().toStdString(), errorCode) <= 0) showLinkError(errorCode);
}

int DDynamicHyperlink::openLink(const std::string& target, const std::string& text, int& errorCode) {
  const LinkOpening opening = lv::openLink(context_, target, text);
  errorCode = opening.errorCode;
  return opening.result;
}

void DDynamicHyperlink::showLinkError(int errorCode) { lv::showLinkError(context_, errorCode); }

void DDynamicHyperlink::mouseReleaseEvent(QMouseEvent* event) {
  QLabel::mouseReleaseEvent(event);
  // The base handler runs first. A release outside the window, as when the press was dragged off,
  // opens nothing.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) click();
}

void DDynamicHyperlink::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
      click();
      return;
    default:
      QLabel::keyPressEvent(event);
  }
}

void DDynamicHyperlink::paintEvent(QPaintEvent* event) {
  QLabel::paintEvent(event);
  // Only a focused link draws the focus frame, and it covers the whole window.
  if (!hasFocus()) return;
  // The focus shows as the usual dotted frame around the text.
  QPainter painter(this);
  QStyleOptionFocusRect option;
  option.initFrom(this);
  option.rect = rect();
  style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
}

}  // namespace lv
