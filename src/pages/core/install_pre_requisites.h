#pragma once
#include <span>
#include <vector>

#include "app/frame/component_page_body.h"
#include "app/frame/property_page_base.h"
#include "components/component_row.h"

namespace lv {

class lvDInstallPreRequisites : public lvDPropertyPageBase {
  Q_OBJECT
 public:
  static constexpr const char* kHeaderText = "Prerequisite Installation";
  static constexpr const char* kPageName = "Prerequisites";
  static constexpr int kTemplateId = 136;
  lvDInstallPreRequisites(AppContext& context, std::string title);
  // The fixed rows of the page's component table.
  static std::span<const ComponentRow> rows();

  bool OnSetActive() override;
  // Passed over when every component of the page is installed and healthy.
  bool isPageSkipped() override { return batch().refreshStates(componentTable) > 0; }
  bool isExtensionsOnlyHidden() override { return false; }
  void refreshPageDisplay() override { body_.refresh(); }

 protected:
  void initControls() override;

 private:
  std::vector<RowSinks> rowSinks_;
  ComponentPageBody body_{*this};
};

}  // namespace lv
