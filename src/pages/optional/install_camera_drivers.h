/*
 * Declares the camera driver page; its rows and bottom line come from initControls.
 */
#pragma once
#include "pages/optional/optional_component_page.h"

namespace lv {

class lvDInstallCameraDrivers : public lvDOptionalComponentPage {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 163;
  explicit lvDInstallCameraDrivers(AppContext& context);

 protected:
  void initControls() override;
};

}  // namespace lv
