#pragma once
#include "frame/component_page.h"

namespace lv {

class lvDInstallCoreComponentsSoftware : public lvDComponentPage {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 151;
  explicit lvDInstallCoreComponentsSoftware(AppContext& context);

 protected:
  void initControls() override;
};

}  // namespace lv
