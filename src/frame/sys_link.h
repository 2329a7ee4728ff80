#pragma once
// A link control as the templates use it: its text marks the clickable part
// with <a>...</a>, and a click on it is reported as clicked(). It carries
// its control id as its object name.
#include <QLabel>
#include <string>

namespace lv {

class SysLink : public QLabel {
  Q_OBJECT
 public:
  SysLink(int id, QWidget* parent);

  // The control's text, with its <a>...</a> marks.
  void setLinkText(const std::string& text);
  const std::string& linkText() const { return linkText_; }
  // The text as the user reads it, without the marks.
  std::string shownText() const;

 public slots:
  // What a click on the link does.
  void click() { emit clicked(); }

 signals:
  void clicked();

 private:
  std::string linkText_;
};

}  // namespace lv
