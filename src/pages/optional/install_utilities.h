#pragma once
#include "frame/component_page.h"

namespace lv {

class lvDInstallUtilities : public lvDComponentPage {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 140;
  explicit lvDInstallUtilities(AppContext& context);

 protected:
  void initControls() override;
};

}  // namespace lv
