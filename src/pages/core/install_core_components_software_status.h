#pragma once
#include <span>
#include <vector>

#include "app/frame/component_page_body.h"
#include "app/frame/property_page_base.h"
#include "components/component_row.h"

namespace lv {

class lvDInstallCoreComponentsSoftwareStatus : public lvDPropertyPageBase {
  Q_OBJECT
 public:
  static constexpr const char* kHeaderText = "Core Component Installation Status";
  static constexpr const char* kPageName = "CoreComponents";
  static constexpr int kTemplateId = 139;
  static constexpr int kStatusMessageId = 1007;
  lvDInstallCoreComponentsSoftwareStatus(AppContext& context, std::string title);
  // The fixed rows of the page's component table.
  static std::span<const ComponentRow> rows();

  bool OnSetActive() override;
  // Passed over when every component of the page is installed and healthy.
  bool isPageSkipped() override { return batch().refreshStates(componentTable) > 0; }
  bool isExtensionsOnlyHidden() override { return true; }
  void refreshPageDisplay() override { body_.refresh(); }

 protected:
  void initControls() override;

 private:
  std::vector<RowSinks> rowSinks_;
  ComponentPageBody body_{*this};
};

}  // namespace lv
