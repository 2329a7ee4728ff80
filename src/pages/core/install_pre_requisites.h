#pragma once
#include "frame/component_page.h"

namespace lv {

class lvDInstallPreRequisites : public lvDComponentPage {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 136;
  explicit lvDInstallPreRequisites(AppContext& context);

 protected:
  void initControls() override;
};

}  // namespace lv
