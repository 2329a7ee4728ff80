/*
 * Declares the prerequisites status page, which supplies only its layout.
 */
#pragma once
#include "pages/core/component_status_page.h"

namespace lv {

class lvDInstallPreRequisitesStatus : public lvDComponentStatusPage {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 137;
  explicit lvDInstallPreRequisitesStatus(AppContext& context);

 protected:
  QLabel* layoutBody() override;
};

}  // namespace lv
