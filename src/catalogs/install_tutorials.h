/*
 * Declares a property page, template id 165, that is never skipped, answers true to
 * isExtensionsOnlyHidden and has nothing to do on refreshPageDisplay.
 */
#pragma once
#include "app/frame/property_page_base.h"

namespace lv {

class lvDInstallTutorials : public lvDPropertyPageBase {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 165;
  lvDInstallTutorials(AppContext& context, std::string title);

  bool OnSetActive() override;
  bool isPageSkipped() override { return false; }
  bool isExtensionsOnlyHidden() override { return true; }
  void refreshPageDisplay() override {}
};

}  // namespace lv
