#include "app/lumivant_prismet_sdk_installer_app.h"

#include "core/start_up.h"
#include "app/prismet_sdk_installer_sheet.h"
#include "platform/win_types.h"

namespace lv {

CLumivantPrismetSDKInstallerApp::CLumivantPrismetSDKInstallerApp(std::shared_ptr<platform::Machine> machine,
                                                                 std::shared_ptr<UserInterface> ui,
                                                                 std::string exePath, ServerUrls servers)
    : context_(std::move(machine), std::move(ui)) {
  context_.servers = std::move(servers);
  prepareAppContext(context_, exePath);
  // After the folder test: the record downloads by it.
  upgradeInfo_ = std::make_shared<nvInstallerUpgradeInfo>(context_);
}

CLumivantPrismetSDKInstallerApp::~CLumivantPrismetSDKInstallerApp() = default;

bool CLumivantPrismetSDKInstallerApp::resolveAppPath(const std::string& exePath) {
  return lv::resolveAppPath(context_, exePath);
}

bool CLumivantPrismetSDKInstallerApp::mayStart() const { return lv::mayStart(context_); }

bool CLumivantPrismetSDKInstallerApp::InitInstance() {
  if (mayStart()) {
    // The worker asks whether a newer installer is published; the welcome
    // page shows it when the answer comes.
    std::shared_ptr<nvInstallerUpgradeInfo> info = upgradeInfo_;
    lvDPrismetSDKInstallerSheet sheet(context_, [info](const std::atomic<bool>& stop) {
      info->checkForNewVersion(stop);
      return info->state() == nvInstallerUpgradeInfo::kNewerAvailable;
    });
    sheet.setUpgradeInfo(info);
    // A downloaded installer shows in the welcome page's list at once.
    info->refreshActivePage = [&sheet] { sheet.refreshActivePage(); };
    sheet.exec();
    info->refreshActivePage = nullptr;
  }
  return false;
}

int CLumivantPrismetSDKInstallerApp::ExitInstance() {
  upgradeInfo_.reset();
  return 0;
}

}  // namespace lv
