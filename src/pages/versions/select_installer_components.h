#pragma once
// The choice of what "Create Installer Copy" downloads: a tree with check
// boxes, "All" over one node per category over one node per entry. The
// caller passes the welcome page's download tree; after DoModal() gives
// IDOK, the entries' `checked` fields hold the choice (at least one entry).
// Cancel leaves them as they were.
#include <QDialog>

#include "core/app_context.h"
#include "versions/download_tree.h"

class QTreeWidget;
class QTreeWidgetItem;

namespace lv {

inline constexpr int kSelectInstallerComponentsTemplateId = 173;
inline constexpr int kComponentTreeId = 1174;
inline constexpr const char* kSelectInstallerComponentsCaption = "Select Installer Components";
inline constexpr const char* kSelectInstallerComponentsText = "Please select the installer components to copy";
inline constexpr const char* kSelectAtLeastOneComponent = "Please select at least one component to download.";
inline constexpr const char* kAllComponentsNode = "All";

class DSelectInstallerComponents : public QDialog {
  Q_OBJECT
 public:
  DSelectInstallerComponents(const AppContext& context, nvDownloadTree& downloadTree, QWidget* parent = nullptr);

  // IDOK after Select with at least one checked entry, IDCANCEL otherwise.
  int DoModal();

  QTreeWidgetItem* rootItem = nullptr;
  QTreeWidget* componentTree = nullptr;

  // A node's box changed by the user: its subtree takes its state, and every
  // node with children becomes checked exactly when all its children are.
  void syncTreeChecks(QTreeWidgetItem* item);

 private:
  void fillTree();
  void onSelect();

  const AppContext& context_;
  nvDownloadTree& downloadTree_;
  // Set while the dialog itself changes boxes, so only the user's changes sync.
  bool settingChecks_ = false;
};

}  // namespace lv
