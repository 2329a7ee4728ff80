#pragma once
#include "frame/component_page.h"

namespace lv {

class lvDInstallLumivantResourcesDynamic : public lvDComponentPage {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 157;
  explicit lvDInstallLumivantResourcesDynamic(AppContext& context);
};

}  // namespace lv
