#pragma once
#include "frame/component_page.h"

namespace lv {

class lvDInstallPreRequisitesStatus : public lvDComponentPage {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 137;
  static constexpr int kStatusMessageId = 1007;
  explicit lvDInstallPreRequisitesStatus(AppContext& context);

 protected:
  void initControls() override;
};

}  // namespace lv
