#pragma once
// The painted banner of pages and progress dialogs: a bitmap from the
// program's resources, a black frame around it and a bold title and subtitle.
#include <QFont>
#include <QPixmap>
#include <QString>
#include <QWidget>

namespace lv {

// Bitmap resources: page banner, page side strip, dialog banner.
inline constexpr int kBitmapPageBanner = 129;   // 745 x 70
inline constexpr int kBitmapSideStrip = 134;    // 165 x 415
inline constexpr int kBitmapDialogBanner = 138; // 500 x 70

QPixmap loadBitmapResource(int id);

class nvComponentInstallHeader : public QWidget {
 public:
  nvComponentInstallHeader(const QString& title, const QString& subtitle, int bitmapId, QWidget* parent = nullptr);

  void setTexts(const QString& title, const QString& subtitle);
  const QString& title() const { return title_; }
  const QString& subtitle() const { return subtitle_; }
  const QPixmap& bitmap() const { return bitmap_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString title_;
  QString subtitle_;
  QPixmap bitmap_;  // null when the resource could not be loaded
  QFont font_;
};

}  // namespace lv
