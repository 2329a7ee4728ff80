#pragma once
#include "pages/optional/optional_component_page.h"

namespace lv {

class lvDInstallExtensions : public lvDOptionalComponentPage {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 131;
  explicit lvDInstallExtensions(AppContext& context);

 protected:
  void initControls() override;
  void onInstall(int row) override;
  void onUninstall(int row) override;
  // The runtime's Python DLL follows the system's Python 2.6, silently.
  void beforeRefresh() override;
};

}  // namespace lv
