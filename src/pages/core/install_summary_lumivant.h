#pragma once
#include <span>
#include "app/frame/property_page_base.h"
#include "components/component_row.h"

namespace lv {

class lvDInstallSummaryLumivant : public lvDPropertyPageBase {
  Q_OBJECT
 public:
  static constexpr const char* kHeaderText = "Installation Complete";
  static constexpr const char* kPageName = "Complete";
  static constexpr int kTemplateId = 142;
  lvDInstallSummaryLumivant(AppContext& context, std::string title);
  // The fixed rows of the page's component table.
  static std::span<const ComponentRow> rows();

  bool OnSetActive() override;
  bool isPageSkipped() override { return false; }
  bool isExtensionsOnlyHidden() override { return false; }
  void refreshPageDisplay() override {}
};

}  // namespace lv
