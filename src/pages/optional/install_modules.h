#pragma once
#include "frame/component_page.h"

namespace lv {

class lvDInstallModules : public lvDComponentPage {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 162;
  explicit lvDInstallModules(AppContext& context);

 protected:
  void initControls() override;
};

}  // namespace lv
