/*
 * Declares the demo profiles' catalog page, which uses template 155.
 */
#pragma once
#include "frame/component_page.h"

namespace lv {

class lvDInstallDemoProfiles : public lvDComponentPage {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 155;
  explicit lvDInstallDemoProfiles(AppContext& context);
};

}  // namespace lv
