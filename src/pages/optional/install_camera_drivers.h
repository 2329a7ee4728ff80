#pragma once
#include "frame/component_page.h"

namespace lv {

class lvDInstallCameraDrivers : public lvDComponentPage {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 163;
  explicit lvDInstallCameraDrivers(AppContext& context);

 protected:
  void initControls() override;
};

}  // namespace lv
