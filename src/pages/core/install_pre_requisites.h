#pragma once
#include "frame/component_page.h"

namespace lv {

class lvDInstallPreRequisites : public lvDComponentPage {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 136;
  explicit lvDInstallPreRequisites(AppContext& context);

  // Installs every missing prerequisite, then moves on whatever came of it:
  // the status page tells the outcome.
  int OnWizardNext() override;
  void refreshPageDisplay() override;

 protected:
  void initControls() override;
};

}  // namespace lv
