/*
 * Builds the modal question asked after a failed download: a wrapped message label and four
 * buttons in one row, each of which stores its choice value and ends the dialog. Callers set
 * `message`, call DoModal, then pass its result and `choice` to toChoice to get a
 * DownloadFailureChoice.
 */
#include "frame/download_error_handling_option.h"

#include <QLabel>
#include <QPushButton>

#include "frame/dialog_units.h"
#include "platform/win_types.h"

namespace lv {

DDownloadErrorHandlingOption::DDownloadErrorHandlingOption(QWidget* parent) : QDialog(parent) {
  setWindowTitle("Unabe to Download Component");
  QFont dialogFont = font();
  dialogFont.setPointSize(8);
  setFont(dialogFont);
  setFixedSize(dluX(310), dluY(97));
  auto* text = new QLabel(this);
  // The control id becomes the object name so that DoModal can find this label again.
  text->setObjectName(QString::number(kFailureMessageId));
  text->setWordWrap(true);
  text->setGeometry(dluRect(10, 10, 290, 24));
  struct Button {
    const char* caption;
    int id;
    int choiceValue;
  } buttons[] = {{"Retry", kRetryButtonId, kRetry},
                 {"Ignore", kIgnoreButtonId, kIgnore},
                 {"Ignore All", kIgnoreAllButtonId, kIgnoreAll},
                 {"Quit", kQuitButtonId, kNone}};
  // Buttons start at 25 units and step 68 (60 wide plus an 8-unit gap): Retry at 25, Ignore at 93,
  // Ignore All at 161 and Quit at 229, ending at 289 of the 310-unit width.
  int x = 25;
  for (const Button& b : buttons) {
    auto* button = new QPushButton(b.caption, this);
    button->setObjectName(QString::number(b.id));
    // With no auto-default button, Enter does not press whichever button has focus.
    button->setAutoDefault(false);
    button->setGeometry(dluRect(x, 60, 60, 16));
    x += 68;
    // Quit stores kNone and ends with IDCANCEL; the other three store their value and end with
    // IDOK.
    const int value = b.choiceValue;
    connect(button, &QPushButton::clicked, this, [this, value] {
      choice = value;
      done(value == kNone ? win::IDCANCEL : win::IDOK);
    });
  }
}

int DDownloadErrorHandlingOption::DoModal() {
  // The text is copied into the label on every call, so a changed `message` shows on the next
  // DoModal.
  findChild<QLabel*>(QString::number(kFailureMessageId))->setText(message);
  const int result = exec();
  // The close box and Escape end the dialog without a choice.
  return result == win::IDOK ? win::IDOK : win::IDCANCEL;
}

// For example, (IDOK, 2) gives Ignore, and (IDCANCEL, anything) gives Quit; IDOK with an unknown
// choice also gives Quit.
DownloadFailureChoice DDownloadErrorHandlingOption::toChoice(int result, int choice) {
  // Quit and the close box alike leave the choice 0 and end the batch.
  if (result != win::IDOK) return DownloadFailureChoice::Quit;
  switch (choice) {
    case kRetry: return DownloadFailureChoice::Retry;
    case kIgnore: return DownloadFailureChoice::Ignore;
    case kIgnoreAll: return DownloadFailureChoice::IgnoreAll;
    default: return DownloadFailureChoice::Quit;
  }
}

}  // namespace lv
