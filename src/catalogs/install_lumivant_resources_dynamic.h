#pragma once
#include <vector>

#include "app/frame/property_page_base.h"
#include "components/component_row.h"

namespace lv {

class lvDInstallLumivantResourcesDynamic : public lvDPropertyPageBase {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 157;
  lvDInstallLumivantResourcesDynamic(AppContext& context, std::string title);

  bool OnSetActive() override;
  bool isPageSkipped() override { return false; }
  bool isExtensionsOnlyHidden() override { return false; }
  void refreshPageDisplay() override {}

 private:
  std::vector<RowSinks> rowSinks_;  // the record's texts; nothing on the page shows them
};

}  // namespace lv
