#include "pages/core/component_status_page.h"

#include <QLabel>

namespace lv {

lvDComponentStatusPage::lvDComponentStatusPage(AppContext& context, int templateId, WizardPageId page,
                                               PageConduct conduct, StatusTexts texts)
    : lvDComponentPage(context, templateId, page, conduct), texts_(texts) {}

void lvDComponentStatusPage::initControls() {
  statusLine_ = layoutBody();
  body().onUninstallClicked([this](int row) { runUninstallRange(row, row); });
}

bool lvDComponentStatusPage::OnSetActive() {
  evaluateStatus();
  if (sheet()) sheet()->setCancelCaption(kCaptionCancel);
  // The display refresh of the activation evaluates once more, so the
  // caption ends as the healthy one only when every component is healthy.
  return lvDComponentPage::OnSetActive();
}

void lvDComponentStatusPage::refreshPageDisplay() {
  lvDComponentPage::refreshPageDisplay();
  body().enableRowButtons();
  evaluateStatus();
}

void lvDComponentStatusPage::evaluateStatus() {
  const bool healthy = postButtonsByHealth(texts_.healthyCaption, nullptr) > 0;
  statusMessage_ = healthy ? texts_.healthy : texts_.unhealthy;
  UpdateData(false);
}

void lvDComponentStatusPage::UpdateData(bool saveAndValidate) {
  lvDComponentPage::UpdateData(saveAndValidate);
  if (!saveAndValidate && statusLine_) statusLine_->setText(QString::fromStdString(statusMessage_));
}

}  // namespace lv
