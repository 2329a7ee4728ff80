/*
 * Shows this build's readme notes in a rich-text view that fills the page body, with a strip along
 * the bottom that holds the next-step line and a refresh button. initControls lays out all three
 * controls from the body area and then makes the first load. The refresh button reloads with a
 * fresh download and with error messages on. loadReadme shows a fixed "unavailable" text whenever
 * loadReadmeNotes yields nothing. Each activation resets the sheet's buttons, the refresh button's
 * visibility and the next-step text before the base activation runs.
 */
#include "pages/optional/install_release_notes.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>

#include "actions/readme_notes.h"
#include "frame/component_page_body.h"
#include "frame/rich_text_view.h"

namespace lv {

namespace {

constexpr const char* kRefreshCaption = "Refresh Readme File";
constexpr const char* kNextStepText = "Please click on the 'Next' button to browse the Lumivant resources.";

// Pixels below the notes: the next-step line beside the refresh button.
constexpr int kBottomHeight = 25;
constexpr int kGap = 8;

}  // namespace

lvDInstallReleaseNotes::lvDInstallReleaseNotes(AppContext& context)
    : lvDComponentPage(context, kTemplateId, WizardPageId::Readme, {PSWIZB_BACK | PSWIZB_NEXT}) {}

void lvDInstallReleaseNotes::initControls() {
  const QRect body = ComponentPageBody::area();
  // bottom() + 1 is one past the body's last row, so for a body from 10 to 309 the strip's top is
  // 310 - 25 = 285. The view's height is then 285 - 8 - 10 = 267, which ends it at 276 and leaves
  // a gap of kGap rows.
  const int bottomTop = body.bottom() + 1 - kBottomHeight;
  readmeView_ = new RichTextView(this);
  readmeView_->setObjectName(QString::number(kReadmeViewId));
  readmeView_->setGeometry(body.left(), body.top(), body.width(), bottomTop - kGap - body.top());

  refreshButton_ = new QPushButton(kRefreshCaption, this);
  refreshButton_->setObjectName(QString::number(kRefreshButtonId));
  // With auto-default off, the button does not become the Enter key's default when it takes focus.
  refreshButton_->setAutoDefault(false);
  // The width is the caption's text width plus 24 pixels of padding. The button is right-aligned,
  // so its right edge meets the body's right edge.
  const int buttonWidth = QFontMetrics(refreshButton_->font()).horizontalAdvance(kRefreshCaption) + 24;
  refreshButton_->setGeometry(body.right() + 1 - buttonWidth, bottomTop, buttonWidth, kBottomHeight);
  // A click always downloads again and reports errors, unlike the first load.
  connect(refreshButton_, &QPushButton::clicked, this, [this] { loadReadme(true, true); });

  nextStepLine_ = new QLabel(this);
  nextStepLine_->setObjectName(QString::number(kNextStepId));
  nextStepLine_->setWordWrap(true);
  // The label stops kGap short of the button, so the two share the strip without overlapping.
  nextStepLine_->setGeometry(body.left(), bottomTop, body.width() - buttonWidth - kGap, kBottomHeight);

  for (QWidget* w : {static_cast<QWidget*>(readmeView_), static_cast<QWidget*>(refreshButton_),
                     static_cast<QWidget*>(nextStepLine_)})
    w->show();
  // The refresh button, which always downloads again, is shown only where the first load may
  // download again as well.
  refreshButton_->setVisible(context().canWriteAppFolder);
  loadReadme(context().canWriteAppFolder, false);
}

bool lvDInstallReleaseNotes::loadReadme(bool redownload, bool showErrors) {
  const auto notes = loadReadmeNotes(context(), componentTable.record(0), redownload, showErrors);
  // An empty result replaces the view's content with the fixed text and reports false.
  if (!notes) {
    readmeView_->showText(QString::fromUtf8(kReadmeUnavailableText));
    return false;
  }
  readmeView_->showRtf(*notes);
  return true;
}

bool lvDInstallReleaseNotes::OnSetActive() {
  setSheetButtons(PSWIZB_BACK | PSWIZB_NEXT);
  // Both pointers stay null until initControls has run, so an activation before that skips them.
  if (refreshButton_) refreshButton_->setVisible(context().canWriteAppFolder);
  if (nextStepLine_) nextStepLine_->setText(kNextStepText);
  return lvDPropertyPageBase::OnSetActive();
}

}  // namespace lv
