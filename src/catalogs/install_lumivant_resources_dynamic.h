#pragma once
#include <span>
#include <vector>

#include "app/frame/property_page_base.h"
#include "components/component_row.h"

namespace lv {

class lvDInstallLumivantResourcesDynamic : public lvDPropertyPageBase {
  Q_OBJECT
 public:
  static constexpr const char* kHeaderText = "Lumivant Vision Resources";
  static constexpr const char* kPageName = "Resources";
  static constexpr int kTemplateId = 157;
  lvDInstallLumivantResourcesDynamic(AppContext& context, std::string title);
  // The fixed rows of the page's component table.
  static std::span<const ComponentRow> rows();

  bool OnSetActive() override;
  bool isPageSkipped() override { return false; }
  bool isExtensionsOnlyHidden() override { return false; }
  void refreshPageDisplay() override {}

 private:
  std::vector<RowSinks> rowSinks_;  // the record's texts; nothing on the page shows them
};

}  // namespace lv
