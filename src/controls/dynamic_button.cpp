/*
 * Builds a catalog row's run-time button and relays each click to the row's owner.
 */
#include "controls/dynamic_button.h"

namespace lv {

DDynamicButton::DDynamicButton(const QString& caption, const QRect& rect, QWidget* parent, int id)
    : QPushButton(caption, parent) {
  setObjectName(QString::number(id));
  setGeometry(rect);
  // Keeps the button from becoming the dialog's default button when it takes the focus.
  setAutoDefault(false);
  connect(this, &QPushButton::clicked, this, &DDynamicButton::forwardClick);
  show();
}

void DDynamicButton::forwardClick() {
  if (owner) owner->onRowAction(rowIndex, actionCode);
}

}  // namespace lv
