/*
 * Declares the utilities page, an optional-component page with its own template and control
 * layout.
 */
#pragma once
#include "pages/optional/optional_component_page.h"

namespace lv {

class lvDInstallUtilities : public lvDOptionalComponentPage {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 140;
  explicit lvDInstallUtilities(AppContext& context);

 protected:
  void initControls() override;
};

}  // namespace lv
