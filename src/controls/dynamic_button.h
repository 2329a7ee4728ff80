#pragma once
// A push button made at run time in a catalog row. A click is handed to the
// row's owner at once and waited for (the row-action message), so the owner
// may run a whole modal action inside the click.
#include <QPushButton>
#include <QRect>
#include <QString>

namespace lv {

// The window that receives the row-action message (WM_USER + 6).
class RowActionOwner {
 public:
  virtual ~RowActionOwner() = default;
  virtual int onRowAction(int rowIndex, int actionCode) = 0;
};

class DDynamicButton : public QPushButton {
  Q_OBJECT
 public:
  // CButton::Create: a visible child with the caption at `rect`, its id as
  // the object name.
  DDynamicButton(const QString& caption, const QRect& rect, QWidget* parent, int id);

  RowActionOwner* owner = nullptr;  // none: clicks are ignored
  int rowIndex = 0;
  int actionCode = 0;

 private:
  void forwardClick();
};

}  // namespace lv
