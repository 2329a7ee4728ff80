/*
 * A fixed-size modal dialog that shows the download tree as a checkable tree. It has one root
 * node, one node for each category that has entries, and one leaf for each entry, starting from
 * the entry's checked flag. Each leaf's item pointer is stored back in its entry, so that onSelect
 * can copy the boxes back into the flags. A change to a box pushes its state down its subtree and
 * then recomputes every parent from the leaves up. settingChecks_ keeps these changes made by the
 * code from re-entering the handler. Select accepts only when at least one entry is checked.
 */
#include "pages/versions/select_installer_components.h"

#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

#include "frame/dialog_units.h"
#include "platform/win_types.h"

namespace lv {

namespace {

constexpr int kWidthDlu = 220;
constexpr int kHeightDlu = 250;

Qt::CheckState boxState(bool checked) { return checked ? Qt::Checked : Qt::Unchecked; }

// Sets every descendant, not only the direct children. The caller sets settingChecks_ first, so
// these changes are not handled again.
void setSubtree(QTreeWidgetItem* node, Qt::CheckState state) {
  for (int i = 0; i < node->childCount(); ++i) {
    QTreeWidgetItem* child = node->child(i);
    child->setCheckState(0, state);
    setSubtree(child, state);
  }
}

// Every child is recomputed, so deeper nodes are brought in line even after
// an earlier sibling has already unchecked this one.
void recompute(QTreeWidgetItem* node) {
  // Leaves keep whatever state they have.
  if (node->childCount() == 0) return;
  bool all = true;
  for (int i = 0; i < node->childCount(); ++i) {
    QTreeWidgetItem* child = node->child(i);
    // Each child is recomputed before its state is read, so the pass runs from the leaves up.
    recompute(child);
    // A parent becomes Checked only when every child is Checked, and is never partially checked.
    // For a category with one of two entries checked, the category and the root both become
    // Unchecked.
    all = all && child->checkState(0) == Qt::Checked;
  }
  node->setCheckState(0, boxState(all));
}

}  // namespace

DSelectInstallerComponents::DSelectInstallerComponents(const AppContext& context, nvDownloadTree& downloadTree,
                                                       QWidget* parent)
    : QDialog(parent), context_(context), downloadTree_(downloadTree) {
  setObjectName(QString::number(kSelectInstallerComponentsTemplateId));
  setWindowTitle(kSelectInstallerComponentsCaption);
  QFont dialogFont = font();
  dialogFont.setPointSize(8);
  setFont(dialogFont);
  setFixedSize(dluX(kWidthDlu), dluY(kHeightDlu));

  auto* text = new QLabel(kSelectInstallerComponentsText, this);
  text->setGeometry(dluRect(7, 7, 206, 10));
  componentTree = new QTreeWidget(this);
  componentTree->setObjectName(QString::number(kComponentTreeId));
  componentTree->setHeaderHidden(true);
  componentTree->setGeometry(dluRect(7, 20, 206, 202));
  auto* select = new QPushButton("Select", this);
  select->setObjectName(QString::number(win::IDOK));
  select->setDefault(true);
  select->setGeometry(dluRect(52, 229, 50, 14));
  connect(select, &QPushButton::clicked, this, &DSelectInstallerComponents::onSelect);
  auto* cancel = new QPushButton("Cancel", this);
  cancel->setObjectName(QString::number(win::IDCANCEL));
  cancel->setAutoDefault(false);
  cancel->setGeometry(dluRect(118, 229, 50, 14));
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  // The tree is filled before itemChanged is connected, so its initial states cause no sync.
  fillTree();
  // The view has toggled the box (a click on it or Space) before it tells.
  connect(componentTree, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
    // Only changes in the single column are handled, and changes made by the code are ignored.
    if (!settingChecks_ && column == 0) syncTreeChecks(item);
  });
}

void DSelectInstallerComponents::fillTree() {
  settingChecks_ = true;
  // clear deletes the previous items, so rootItem and every entry's treeItem are set again below.
  componentTree->clear();
  rootItem = new QTreeWidgetItem(componentTree, QStringList(kAllComponentsNode));
  rootItem->setCheckState(0, Qt::Unchecked);
  for (nvDownloadCategory& category : downloadTree_.categories) {
    // A category with no entries gets no node.
    if (category.entries.empty()) continue;
    auto* categoryNode = new QTreeWidgetItem(rootItem, QStringList(QString::fromStdString(category.name)));
    // Only the entries start from the choice; the nodes above them start
    // unchecked until the user changes a box.
    categoryNode->setCheckState(0, Qt::Unchecked);
    for (nvDownloadEntry& entry : category.entries) {
      auto* node = new QTreeWidgetItem(categoryNode, QStringList(QString::fromStdString(entry.name)));
      node->setCheckState(0, boxState(entry.checked != 0));
      // The pointer refers to an item owned by this dialog's tree.
      entry.treeItem = node;
    }
    categoryNode->setExpanded(true);
  }
  rootItem->setExpanded(true);
  settingChecks_ = false;
}

void DSelectInstallerComponents::syncTreeChecks(QTreeWidgetItem* item) {
  // Nothing is done before the tree exists or for a null item.
  if (!item || !rootItem) return;
  settingChecks_ = true;
  // Down the tree, the item's new state wins. Going up, recompute may then change the item itself.
  // Checking one leaf leaves the leaf checked but checks its category only if every sibling is
  // checked. Checking the root checks everything.
  setSubtree(item, item->checkState(0));
  recompute(rootItem);
  settingChecks_ = false;
}

void DSelectInstallerComponents::onSelect() {
  int chosen = 0;
  for (nvDownloadCategory& category : downloadTree_.categories) {
    for (nvDownloadEntry& entry : category.entries) {
      const auto* node = static_cast<const QTreeWidgetItem*>(entry.treeItem);
      // An entry with no node counts as unchecked.
      entry.checked = node && node->checkState(0) == Qt::Checked ? 1 : 0;
      chosen += entry.checked;
    }
  }
  // Every entry's flag is written before this test, so even an empty choice replaces the earlier
  // one.
  if (chosen > 0) {
    accept();
    return;
  }
  // The empty choice is stored all the same: the next opening shows it.
  context_.messageBox(kSelectAtLeastOneComponent, win::MB_OK);
}

// Any ending other than accept, including closing the window, maps to IDCANCEL.
int DSelectInstallerComponents::DoModal() { return exec() == QDialog::Accepted ? win::IDOK : win::IDCANCEL; }

}  // namespace lv
