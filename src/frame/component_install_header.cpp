/*
 * Paints a banner widget: the bitmap resource at the top-left, a one-pixel black outline around
 * the bitmap's area, and the title and subtitle in a bold 13-pixel font at fixed offsets from the
 * left edge. setTexts stores new texts and asks for a repaint, and paintEvent draws from the
 * stored fields.
 */
#include "frame/component_install_header.h"

#include <QPainter>

namespace lv {

QPixmap loadBitmapResource(int id) { return QPixmap(QString(":/bitmaps/%1.png").arg(id)); }

nvComponentInstallHeader::nvComponentInstallHeader(const QString& title, const QString& subtitle, int bitmapId,
                                                   QWidget* parent)
    : QWidget(parent), title_(title), subtitle_(subtitle), bitmap_(loadBitmapResource(bitmapId)) {
  // The bold system font the banner text is drawn with.
  font_ = font();
  font_.setBold(true);
  font_.setPixelSize(13);
}

void nvComponentInstallHeader::setTexts(const QString& title, const QString& subtitle) {
  if (title == title_ && subtitle == subtitle_) return;
  title_ = title;
  subtitle_ = subtitle;
  update();
}

void nvComponentInstallHeader::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // A bitmap that failed to load gives a zero-sized frame, so the outline shrinks to a point at
  // the origin.
  const int w = bitmap_.isNull() ? 0 : bitmap_.width();
  const int h = bitmap_.isNull() ? 0 : bitmap_.height();
  if (!bitmap_.isNull()) p.drawPixmap(0, 0, bitmap_);
  p.setPen(QPen(Qt::black, 1));
  const QPoint frame[] = {{0, 0}, {0, h}, {w, h}, {w, 0}, {0, 0}};
  p.drawPolyline(frame, 5);
  p.setFont(font_);
  p.setPen(Qt::black);
  const QFontMetrics fm(font_);
  p.drawText(20, 15 + fm.ascent(), title_);
  p.drawText(20, 35 + fm.ascent(), subtitle_);
}

}  // namespace lv
