#pragma once
#include "frame/component_page.h"

namespace lv {

class lvDInstallTemplates : public lvDComponentPage {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 175;
  explicit lvDInstallTemplates(AppContext& context);
};

}  // namespace lv
