#pragma once
// A static text that behaves as a link: underlined, a pointing hand over it,
// sized to its text. A click (or Enter or Space while it has the focus)
// opens its target with the shell; a PDF document is first fetched into the
// install data cache through the download dialog and opened from there.
#include <QFont>
#include <QLabel>
#include <QRect>
#include <string>

#include "catalogs/resource_links.h"
#include "core/app_context.h"

namespace lv {

// Static styles that fitToText honours.
inline constexpr unsigned SS_CENTER = 0x1;
inline constexpr unsigned SS_RIGHT = 0x2;
inline constexpr unsigned SS_CENTERIMAGE = 0x200;

// The system colour of hot-tracked items, in which windows that hold links
// draw their static texts.
QColor linkColor();

class DDynamicHyperlink : public QLabel {
  Q_OBJECT
 public:
  DDynamicHyperlink(AppContext& context, QWidget* parent);

  // Stores the target, underlines `font` for the link, creates the window
  // (visible) at `rect` with `text` and the id, and fits it to its text.
  bool createLink(const QString& text, unsigned style, const QRect& rect, QWidget* parent, const std::string& url,
                  QFont& font, int id);

  // 1 opened; -1 failed with `errorCode` the shell's result, or -1 (no path
  // to parse), -2 (download not completed), -3 (document missing). Only web
  // and mail addresses and fetched PDF documents are opened.
  int openLink(const std::string& url, const std::string& text, int& errorCode);
  void showLinkError(int errorCode);
  // Shrinks or grows the window to its text, keeping the edge its style
  // anchors.
  void fitToText();
  void loadHandCursor();

  std::string url = kDefaultLinkUrl;
  const QFont& linkFont() const { return linkFont_; }

 public slots:
  // What a click does.
  void click();

 protected:
  virtual void onClicked();
  AppContext& context() const { return context_; }

  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  AppContext& context_;
  QFont linkFont_;
  unsigned style_ = 0;
  bool handCursor_ = false;
};

}  // namespace lv
