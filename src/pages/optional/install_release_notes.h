#pragma once
#include "frame/component_page.h"

namespace lv {

class lvDInstallReleaseNotes : public lvDComponentPage {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 158;
  explicit lvDInstallReleaseNotes(AppContext& context);
};

}  // namespace lv
