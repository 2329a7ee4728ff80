#pragma once
// The application object: prepares the executable's folder, its write test
// and the new-version record, refuses a second running installer, and runs
// the wizard modally.
#include <memory>
#include <string>

#include "core/app_context.h"
#include "versions/installer_upgrade_info.h"

namespace lv {

class CLumivantPrismetSDKInstallerApp {
 public:
  // `exePath` is the running executable as GetModuleFileNameA gives it; empty
  // when it cannot be had.
  CLumivantPrismetSDKInstallerApp(std::shared_ptr<platform::Machine> machine, std::shared_ptr<UserInterface> ui,
                                  std::string exePath, ServerUrls servers);
  ~CLumivantPrismetSDKInstallerApp();

  AppContext& context() { return context_; }
  const std::string& appPath() const { return context_.appPath; }
  bool canWriteAppFolder() const { return context_.canWriteAppFolder; }
  nvInstallerUpgradeInfo* upgradeInfo() const { return upgradeInfo_.get(); }

  bool resolveAppPath(const std::string& exePath);
  // False when another installer runs: the refusal has been shown.
  bool mayStart() const;
  // Runs the wizard modally (or shows the refusal); false, so that the program ends.
  bool InitInstance();
  int ExitInstance();

 private:
  AppContext context_;
  // Shared with the sheet's worker, which may outlive a closed sheet.
  std::shared_ptr<nvInstallerUpgradeInfo> upgradeInfo_;
};

}  // namespace lv
