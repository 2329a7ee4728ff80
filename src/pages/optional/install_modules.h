#pragma once
#include "actions/korlib_options.h"
#include "pages/optional/optional_component_page.h"

class QLabel;

namespace lv {

class lvDInstallModules : public lvDOptionalComponentPage {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 162;
  static constexpr int kKorlibLabelId = 1149;
  static constexpr int kKorlibStateId = 1150;
  static constexpr int kChangeButtonId = 1151;
  explicit lvDInstallModules(AppContext& context);

  // Next and Finish only while the array library in use is a correct one.
  int OnWizardNext() override;
  bool OnWizardFinish();
  void UpdateData(bool saveAndValidate) override;

  void recogniseKorlibVariant();
  // The "Change" button: the choice of a build, then the copy.
  void changeKorlibVariant();
  const nvKorlibOptions& korlib() const { return korlib_; }

 protected:
  void initControls() override;
  void onUninstall(int row) override;
  void afterActivation() override { recogniseKorlibVariant(); }

 private:
  bool korlibAllowsLeaving();
  const std::string& ippState() const;

  nvKorlibOptions korlib_;
  QLabel* korlibLabel_ = nullptr;
  QLabel* korlibState_ = nullptr;
};

}  // namespace lv
