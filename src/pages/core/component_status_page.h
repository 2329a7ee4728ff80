#pragma once
// A status page after an installing page: it shows whether every component
// of its table is now installed and healthy, lets the user go on only then,
// and says so in its status line (1007). Each row's Uninstall button stays
// usable, and the verdict follows every uninstall.
#include <string>

#include "frame/component_page.h"

class QLabel;

namespace lv {

struct StatusTexts {
  const char* healthy;    // the status line when every component is healthy
  const char* unhealthy;  // and otherwise
  // The Cancel button's caption while every component is healthy; null
  // leaves it as it is.
  const char* healthyCaption = nullptr;
};

class lvDComponentStatusPage : public lvDComponentPage {
  Q_OBJECT
 public:
  static constexpr int kStatusMessageId = 1007;

  lvDComponentStatusPage(AppContext& context, int templateId, WizardPageId page, PageConduct conduct,
                         StatusTexts texts);

  bool OnSetActive() override;
  void refreshPageDisplay() override;
  void UpdateData(bool saveAndValidate) override;
  const std::string& statusMessage() const { return statusMessage_; }

 protected:
  // The page's layout; returns its status line.
  virtual QLabel* layoutBody() = 0;

 private:
  void initControls() final;
  // Back and Next with the healthy line, or Back alone with the other one.
  void evaluateStatus();

  StatusTexts texts_;
  std::string statusMessage_;
  QLabel* statusLine_ = nullptr;
};

}  // namespace lv
