#pragma once
#include "frame/component_page.h"

namespace lv {

class lvDInstallTutorials : public lvDComponentPage {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 165;
  explicit lvDInstallTutorials(AppContext& context);
};

}  // namespace lv
