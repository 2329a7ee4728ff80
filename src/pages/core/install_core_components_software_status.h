#pragma once
#include <vector>

#include "app/frame/component_page_body.h"
#include "app/frame/property_page_base.h"

namespace lv {

class lvDInstallCoreComponentsSoftwareStatus : public lvDPropertyPageBase {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 139;
  static constexpr int kStatusMessageId = 1007;
  lvDInstallCoreComponentsSoftwareStatus(AppContext& context, std::string title);

  bool OnSetActive() override;
  bool isPageSkipped() override { return false; }
  bool isExtensionsOnlyHidden() override { return true; }
  void refreshPageDisplay() override { body_.refresh(); }

 protected:
  void initControls() override;

 private:
  std::vector<RowSinks> rowSinks_;
  ComponentPageBody body_{*this};
};

}  // namespace lv
