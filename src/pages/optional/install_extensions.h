#pragma once
#include "frame/component_page.h"

namespace lv {

class lvDInstallExtensions : public lvDComponentPage {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 131;
  explicit lvDInstallExtensions(AppContext& context);

 protected:
  void initControls() override;
};

}  // namespace lv
