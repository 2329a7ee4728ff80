#include "app/lumivant_prismet_sdk_installer_app.h"

#include "app/base/app_utilities.h"
#include "app/base/installer_constants.h"
#include "app/prismet_sdk_installer_sheet.h"
#include "platform/win_types.h"

namespace lv {

CLumivantPrismetSDKInstallerApp::CLumivantPrismetSDKInstallerApp(std::shared_ptr<platform::Machine> machine,
                                                                 UserInterface* ui, std::string exePath,
                                                                 ServerUrls servers)
    : context_(std::move(machine), ui) {
  context_.servers = std::move(servers);
  upgradeInfo_ = std::make_shared<nvInstallerUpgradeInfo>();
  resolveAppPath(exePath);
  context_.canWriteAppFolder = testFolderWritable(context_.files(), context_.appPath);
}

CLumivantPrismetSDKInstallerApp::~CLumivantPrismetSDKInstallerApp() = default;

bool CLumivantPrismetSDKInstallerApp::resolveAppPath(const std::string& exePath) {
  context_.exePath = exePath;
  if (exePath.empty()) {
    context_.messageBox(kNoAppPathMessage, win::MB_OK);
    context_.appPath.clear();
    return false;
  }
  context_.appPath = folderOfExecutable(exePath);
  return true;
}

bool CLumivantPrismetSDKInstallerApp::mayStart() const {
  // The running installer counts itself.
  if (countInstallerInstances() < 2) return true;
  context_.messageBox(kSecondInstanceMessage, win::MB_OK);
  return false;
}

bool CLumivantPrismetSDKInstallerApp::InitInstance() {
  if (mayStart()) {
    // The worker asks whether a newer installer is published; the welcome
    // page shows it when the answer comes.
    std::shared_ptr<nvInstallerUpgradeInfo> info = upgradeInfo_;
    lvDPrismetSDKInstallerSheet sheet(context_, [info](const std::atomic<bool>&) {
      return info->state() == nvInstallerUpgradeInfo::kNewerAvailable;
    });
    sheet.exec();
  }
  return false;
}

int CLumivantPrismetSDKInstallerApp::ExitInstance() {
  upgradeInfo_.reset();
  return 0;
}

}  // namespace lv
