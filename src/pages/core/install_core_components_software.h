#pragma once
#include "frame/component_page.h"

namespace lv {

class lvDInstallCoreComponentsSoftware : public lvDComponentPage {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 151;
  explicit lvDInstallCoreComponentsSoftware(AppContext& context);

  bool OnSetActive() override;
  // Offers the import of an older version's data, then moves on.
  int OnWizardNext() override;
  void refreshPageDisplay() override;

 protected:
  void initControls() override;

 private:
  // Next only while both core components are installed and healthy; the
  // Cancel button then reads "Finish".
  void updateWizardButtons();
  void offerDataImport();
};

}  // namespace lv
