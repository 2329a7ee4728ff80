#pragma once
#include "app/frame/property_page_base.h"

namespace lv {

class lvDInstallPreRequisitesStatus : public lvDPropertyPageBase {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 137;
  lvDInstallPreRequisitesStatus(AppContext& context, std::string title);

  bool OnSetActive() override;
  bool isPageSkipped() override { return false; }
  bool isExtensionsOnlyHidden() override { return false; }
  void refreshPageDisplay() override {}
};

}  // namespace lv
