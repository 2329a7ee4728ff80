/*
 * Declares the core components status page, which supplies only its layout.
 */
#pragma once
#include "pages/core/component_status_page.h"

namespace lv {

class lvDInstallCoreComponentsSoftwareStatus : public lvDComponentStatusPage {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 139;
  explicit lvDInstallCoreComponentsSoftwareStatus(AppContext& context);

 protected:
  QLabel* layoutBody() override;
};

}  // namespace lv
