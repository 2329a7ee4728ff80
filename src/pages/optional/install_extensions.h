#pragma once
#include <span>
#include <vector>

#include "app/frame/component_page_body.h"
#include "app/frame/property_page_base.h"
#include "components/component_row.h"

namespace lv {

class lvDInstallExtensions : public lvDPropertyPageBase {
  Q_OBJECT
 public:
  static constexpr const char* kHeaderText = "Recommended Lumivant Extensions";
  static constexpr const char* kPageName = "Extensions";
  static constexpr int kTemplateId = 131;
  lvDInstallExtensions(AppContext& context, std::string title);
  // The fixed rows of the page's component table.
  static std::span<const ComponentRow> rows();

  bool OnSetActive() override;
  bool isPageSkipped() override { return false; }
  bool isExtensionsOnlyHidden() override { return false; }
  void refreshPageDisplay() override { body_.refresh(); }

 protected:
  void initControls() override;

 private:
  std::vector<RowSinks> rowSinks_;
  ComponentPageBody body_{*this};
};

}  // namespace lv
