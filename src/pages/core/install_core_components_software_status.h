#pragma once
#include "frame/component_page.h"

namespace lv {

class lvDInstallCoreComponentsSoftwareStatus : public lvDComponentPage {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 139;
  static constexpr int kStatusMessageId = 1007;
  explicit lvDInstallCoreComponentsSoftwareStatus(AppContext& context);

 protected:
  void initControls() override;
};

}  // namespace lv
