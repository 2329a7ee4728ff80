#pragma once
// The first page: the greeting, the installer builds kept side by side with
// the switch between them, the link to a newer build, and the installer copy
// (Create Installer Copy, Delete Copy). It owns the download catalogue: a
// copy of every other page's records, grouped into the download tree.
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "frame/component_page.h"
#include "versions/download_tree.h"
#include "versions/installer_builds.h"
#include "versions/installer_upgrade_info.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace lv {

class DDynamicHyperlinkNewVersionAvailable;

class lvDInstallWelcomeBase : public lvDComponentPage {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 144;
  static constexpr int kWelcomeLineId = 1072;
  static constexpr int kWelcomeTextId = 1170;
  static constexpr int kSinkTextId = 1118;
  static constexpr int kExtensionsOnlyId = 1153;
  static constexpr int kInstallerListId = 1188;
  static constexpr int kInstallerListLabelId = 1189;
  static constexpr int kCreateCopyId = 1106;
  static constexpr int kDeleteCopyId = 1033;

  explicit lvDInstallWelcomeBase(AppContext& context);
  ~lvDInstallWelcomeBase() override;

  // The sheet hands over every other page's records once, after all pages
  // are built: they report into this page's hidden text, and the download
  // tree is built from them.
  void setDownloadCatalogue(const std::vector<ComponentRecord>& records);
  // The new-version record the link shows and opens, and the help record
  // the installer copy fetches and Delete Copy removes.
  void setUpgradeInfo(std::shared_ptr<nvInstallerUpgradeInfo> info);
  void setHelpTable(nvInstallManagerBase* helpTable) { helpTable_ = helpTable; }

  bool OnSetActive() override;
  bool isPageSkipped() override { return false; }
  bool isExtensionsOnlyHidden() override { return false; }
  void refreshPageDisplay() override {}

  // The command handlers.
  void onInstallerSelected();
  void onCreateInstallerCopy();
  void onDeleteCopy();
  void onExtensionsOnlyClicked();

  nvDownloadTree downloadTree;
  std::string currentVersionLabel = kCurrentlyUsedVersion;
  // How long "Please wait..." stands before builds are moved away.
  std::chrono::milliseconds gatherNoticeTime = kGatherNoticeTime;

  QComboBox* installerList() const { return installerList_; }
  DDynamicHyperlinkNewVersionAvailable* newVersionLink() const { return newVersionLink_.get(); }

 protected:
  void initControls() override;

 private:
  void gatherInstallers(InstallerBuilds& builds);
  void fillInstallerList(InstallerBuilds& builds);
  void reselectCurrent();
  void placeNewVersionLink();

  TextSink sinkText_ = makeSink();
  std::shared_ptr<nvInstallerUpgradeInfo> upgradeInfo_;
  nvInstallManagerBase* helpTable_ = nullptr;
  std::unique_ptr<DDynamicHyperlinkNewVersionAvailable> newVersionLink_;
  QLabel* listLabel_ = nullptr;
  QComboBox* installerList_ = nullptr;
  QPushButton* createCopy_ = nullptr;
  QPushButton* deleteCopy_ = nullptr;
  QCheckBox* extensionsOnly_ = nullptr;
  // Set while the page fills the list, so only the user's choice switches.
  bool fillingList_ = false;
};

}  // namespace lv
