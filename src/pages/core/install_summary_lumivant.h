#pragma once
#include "frame/component_page.h"

namespace lv {

class lvDInstallSummaryLumivant : public lvDComponentPage {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 142;
  explicit lvDInstallSummaryLumivant(AppContext& context);
};

}  // namespace lv
