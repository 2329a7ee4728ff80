#include "pages/optional/install_camera_drivers.h"

#include "app/frame/wizard_sheet.h"

namespace lv {

lvDInstallCameraDrivers::lvDInstallCameraDrivers(AppContext& context, std::string title)
    : lvDPropertyPageBase(context, kTemplateId, std::move(title), "Optional Lumivant Camera Drivers") {
  pageName = "CameraDrivers";
}

bool lvDInstallCameraDrivers::OnSetActive() {
  const bool result = lvDPropertyPageBase::OnSetActive();
  setSheetButtons(PSWIZB_BACK, kCaptionFinish);
  return result;
}

}  // namespace lv
