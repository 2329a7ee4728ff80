#pragma once
#include "frame/component_page.h"

namespace lv {

class lvDInstallWelcomeBase : public lvDComponentPage {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 144;
  explicit lvDInstallWelcomeBase(AppContext& context);
};

}  // namespace lv
