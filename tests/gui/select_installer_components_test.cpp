/*
 * Drives the component selection dialog offscreen through Qt's test helpers. SelectionWorld builds
 * a small download tree from three records, and each dialog is opened on that tree. The tests read
 * every box back through boxes(), toggle nodes by a real mouse click on the check indicator or by
 * Space, and drive the modal Select and Cancel paths through test::whileModal. Within one test the
 * caller's tree is shared across scopes, so what one dialog stores is what the next dialog opens
 * with.
 */
#include "pages/versions/select_installer_components.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QTreeWidget>
#include <string>
#include <vector>

#include "app/prismet_sdk_installer_sheet.h"
#include "core/installer_constants.h"
#include "frame/component_page.h"
#include "modal_windows.h"
#include "platform/win_types.h"
#include "support/test_support.h"

namespace lv {
namespace {

// Two components under "Modules", one under "Extensions", and the help files.
struct SelectionWorld {
  SelectionWorld() {
    std::vector<ComponentRecord> records;
    // The third record files m1 under "modules" in lower case, yet the expected trees show it
    // beside m0 under "Modules", so categories match regardless of case; "Extensions" still comes
    // second.
    for (const auto& [category, name] : {std::pair{"Modules", "m0"}, {"Extensions", "e0"}, {"modules", "m1"}}) {
      ComponentRecord record;
      record.componentName = name;
      record.category = category;
      records.push_back(record);
    }
    table.fill(records);
    // rebuild adds a "Help Files" category holding one "Help Files" entry after the records'
    // categories; with every entry checked, checkedCount() starts at 4 (m0, m1, e0 and the help
    // files).
    tree.rebuild(table);
  }
  test::TestWorld w;
  nvInstallManagerBase table;
  nvDownloadTree tree;
};

// Returns the which-th exact match anywhere in the tree, or null when there are fewer matches;
// which=1 reaches the help files entry, whose text repeats its category's.
QTreeWidgetItem* node(DSelectInstallerComponents& dialog, const char* text, int which = 0) {
  const auto found = dialog.componentTree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
  return found.size() > which ? found[which] : nullptr;
}

// "All=0 [Modules=0 [m0=1 m1=1] ...]": every node's box, depth first.
std::string boxes(QTreeWidgetItem* item) {
  // Only the Checked state prints 1; a partially checked box prints 0.
  std::string out = item->text(0).toStdString() + "=" + (item->checkState(0) == Qt::Checked ? "1" : "0");
  if (item->childCount() == 0) return out;
  out += " [";
  // The separator goes before every child but the first, so the output has no trailing space.
  for (int i = 0; i < item->childCount(); ++i) out += (i ? " " : "") + boxes(item->child(i));
  return out + "]";
}

// The user's two ways to change a box: a click on it, Space on the node.
void clickBox(QTreeWidget& tree, QTreeWidgetItem* item) {
  // The indicator's rectangle comes from the tree's own style, with an option built like a
  // checkable item's, so the click lands on the box wherever the style draws it; a click on the
  // text alone would only select the row.
  QStyleOptionViewItem option;
  option.initFrom(tree.viewport());
  option.rect = tree.visualItemRect(item);
  option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
  option.text = item->text(0);
  const QRect box = tree.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, &tree);
  QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, box.center());
}

void pressSpace(QTreeWidget& tree, QTreeWidgetItem* item) {
  // In a Qt item view, Space toggles the current item's check state, so the node is made current
  // first.
  tree.setCurrentItem(item);
  QTest::keyClick(&tree, Qt::Key_Space);
}

using Toggle = void (*)(QTreeWidget&, QTreeWidgetItem*);

// Dialog buttons are found by an object name equal to their numeric id.
QPushButton* button(QDialog& dialog, int id) { return dialog.findChild<QPushButton*>(QString::number(id)); }

TEST(SelectInstallerComponents, OpensWithOnlyTheEntriesSetFromTheChoice) {
  SelectionWorld x;
  // m1 is unchecked in the caller's tree before the dialog exists, so the dialog has to take its
  // leaf states from that tree.
  nvDownloadTree::findEntry(*x.tree.findCategory("Modules"), "m1")->checked = 0;
  x.tree.categories.push_back({"Nothing filed", {}});  // an empty category never shows
  DSelectInstallerComponents dialog(x.w.context, x.tree);
  EXPECT_EQ(dialog.windowTitle().toStdString(), "Select Installer Components");
  EXPECT_EQ(dialog.componentTree->objectName().toStdString(), "1174");
  // The single top-level item is the "All" root; categories and entries hang below it.
  EXPECT_EQ(dialog.componentTree->topLevelItemCount(), 1);
  // On open only the leaves follow the choice: All and every category start unchecked, even
  // Extensions, whose only entry is checked.
  EXPECT_EQ(boxes(dialog.rootItem),
            "All=0 [Modules=0 [m0=1 m1=0] Extensions=0 [e0=1] Help Files=0 [Help Files=1]]");
  EXPECT_TRUE(dialog.rootItem->isExpanded());
  EXPECT_TRUE(node(dialog, "Modules")->isExpanded());
  for (const nvDownloadCategory& category : x.tree.categories)
    for (const nvDownloadEntry& entry : category.entries)
      EXPECT_EQ(entry.treeItem, node(dialog, entry.name.c_str(), entry.isComponent ? 0 : 1)) << entry.name;
  dialog.show();
  test::picture(dialog, "select-installer-components");
}

TEST(SelectInstallerComponents, AChangedBoxSetsItsSubtreeAndBringsTheParentsInLine) {
  struct Step {
    const char* node;
    int which;  // the second "Help Files" is the entry under its category
  };
  struct Case {
    const char* what;
    std::vector<Step> steps;
    std::string after;
  };
  // Each case starts from a fresh dialog and applies its steps in order. In the first case one
  // change also checks Extensions and Help Files, which were unchecked on open, so every category
  // is recomputed from its children, not only the changed node's parents. Clicking Extensions
  // twice first checks it (e0 already checked) and then clears e0.
  const Case cases[] = {
      {"a leaf unchecked unchecks its category and All",
       {{"m0", 0}},
       "All=0 [Modules=0 [m0=0 m1=1] Extensions=1 [e0=1] Help Files=1 [Help Files=1]]"},
      {"a category checked checks all, every box being set",
       {{"Modules", 0}},
       "All=1 [Modules=1 [m0=1 m1=1] Extensions=1 [e0=1] Help Files=1 [Help Files=1]]"},
      {"All checked, then unchecked",
       {{"All", 0}, {"All", 0}},
       "All=0 [Modules=0 [m0=0 m1=0] Extensions=0 [e0=0] Help Files=0 [Help Files=0]]"},
      {"a category unchecked after being checked",
       {{"Extensions", 0}, {"Extensions", 0}},
       "All=0 [Modules=1 [m0=1 m1=1] Extensions=0 [e0=0] Help Files=1 [Help Files=1]]"},
      {"the last unchecked leaf of a category checks it and All",
       {{"m0", 0}, {"m1", 0}, {"m0", 0}, {"m1", 0}},
       "All=1 [Modules=1 [m0=1 m1=1] Extensions=1 [e0=1] Help Files=1 [Help Files=1]]"},
      {"the help files entry",
       {{"Help Files", 1}},
       "All=0 [Modules=1 [m0=1 m1=1] Extensions=1 [e0=1] Help Files=0 [Help Files=0]]"},
  };
  // Every case runs once with each way of toggling, each on a fresh world and dialog.
  const std::pair<const char*, Toggle> ways[] = {{"click", clickBox}, {"Space", pressSpace}};
  for (const auto& [way, toggle] : ways) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(way) + ": " + c.what);
      SelectionWorld x;
      DSelectInstallerComponents dialog(x.w.context, x.tree);
      // Shown so that the items have real geometry for visualItemRect and the click.
      dialog.show();
      for (const Step& step : c.steps) {
        QTreeWidgetItem* item = node(dialog, step.node, step.which);
        ASSERT_NE(item, nullptr) << step.node;
        toggle(*dialog.componentTree, item);
      }
      EXPECT_EQ(boxes(dialog.rootItem), c.after);
      // Nothing reaches the caller's tree before Select.
      EXPECT_EQ(x.tree.checkedCount(), 4);
    }
  }
}

TEST(SelectInstallerComponents, SelectStoresTheChoiceAndCancelNothing) {
  SelectionWorld x;
  {
    SCOPED_TRACE("Cancel after changes");
    DSelectInstallerComponents dialog(x.w.context, x.tree);
    int result = 0;
    // whileModal runs the first lambda, whose DoModal blocks, and acts on the open dialog with the
    // second. Two clicks on Modules first check it and then clear m0 and m1, so the tree holds
    // changes when Cancel is pressed.
    EXPECT_TRUE(test::whileModal<DSelectInstallerComponents>([&] { result = dialog.DoModal(); },
                                                             [&](DSelectInstallerComponents& d) {
                                                               clickBox(*d.componentTree, node(d, "Modules"));
                                                               clickBox(*d.componentTree, node(d, "Modules"));
                                                               button(d, win::IDCANCEL)->click();
                                                             }));
    EXPECT_EQ(result, win::IDCANCEL);
    EXPECT_EQ(x.tree.checkedCount(), 4);
  }
  {
    SCOPED_TRACE("only the help files");
    DSelectInstallerComponents dialog(x.w.context, x.tree);
    int result = 0;
    test::whileModal<DSelectInstallerComponents>([&] { result = dialog.DoModal(); },
                                                 [&](DSelectInstallerComponents& d) {
                                                   // Modules clicked twice clears m0 and m1, and e0 is
                                                   // then cleared by itself, leaving only the help
                                                   // files entry checked.
                                                   clickBox(*d.componentTree, node(d, "Modules"));
                                                   clickBox(*d.componentTree, node(d, "Modules"));
                                                   clickBox(*d.componentTree, node(d, "e0"));
                                                   button(d, win::IDOK)->click();
                                                 });
    EXPECT_EQ(result, win::IDOK);
    EXPECT_TRUE(x.w.ui.asked().empty());
    // No component index is chosen, yet the help files entry is, so the stored choice covers more
    // than the table's records.
    EXPECT_EQ(x.tree.chosenComponentIndices(x.table.count()), std::vector<int>{});
    EXPECT_TRUE(x.tree.isChosen(kHelpFilesName, kHelpFilesName));
  }
  {
    SCOPED_TRACE("nothing chosen: the message, the dialog stays, the empty choice is stored");
    DSelectInstallerComponents dialog(x.w.context, x.tree);
    int result = 0;
    test::whileModal<DSelectInstallerComponents>([&] { result = dialog.DoModal(); },
                                                 [&](DSelectInstallerComponents& d) {
                                                   // This dialog opens on the stored help-only choice,
                                                   // so Space on the help files entry leaves nothing
                                                   // checked.
                                                   pressSpace(*d.componentTree, node(d, "Help Files", 1));
                                                   button(d, win::IDOK)->click();
                                                   EXPECT_TRUE(d.isVisible());
                                                   ASSERT_EQ(x.w.ui.asked().size(), 1u);
                                                   EXPECT_EQ(x.w.ui.asked().front().text,
                                                             "Please select at least one component to download.");
                                                   EXPECT_EQ(x.w.ui.asked().front().caption, kApplicationTitle);
                                                   button(d, win::IDCANCEL)->click();
                                                 });
    EXPECT_EQ(result, win::IDCANCEL);
    // Cancel after the refused Select does not bring back the earlier help-only choice.
    EXPECT_EQ(x.tree.checkedCount(), 0);
  }
  // A fresh dialog opens on the stored empty choice, with every box unchecked.
  DSelectInstallerComponents dialog(x.w.context, x.tree);
  EXPECT_EQ(boxes(dialog.rootItem),
            "All=0 [Modules=0 [m0=0 m1=0] Extensions=0 [e0=0] Help Files=0 [Help Files=0]]");
}

// The sheet's own catalogue: every record under its category, and the
// catalog lists that an installer copy looks up by name.
TEST(SelectInstallerComponents, ShowsTheSheetsCatalogue) {
  test::TestWorld w;
  lvDPrismetSDKInstallerSheet sheet(w.context);
  // Page 0 is the welcome page, which owns the component table that the sheet offers.
  auto* welcome = dynamic_cast<lvDComponentPage*>(sheet.page(0));
  ASSERT_NE(welcome, nullptr);
  nvDownloadTree tree;
  tree.rebuild(welcome->componentTable);
  // The +1 is the help files entry added after the table's records; every entry starts checked.
  EXPECT_EQ(tree.checkedCount(), welcome->componentTable.count() + 1);
  EXPECT_EQ(tree.categories.back().name, kHelpFilesName);
  // Each pair is a category name and an entry name; the help files entry shares its category's
  // name.
  for (const auto& [category, entry] : {std::pair{"Demo Profiles", "Lumivant Vision Demo Profiles"},
                                        {"Templates", "Lumivant Vision Templates"},
                                        {"Resources", "Lumivant Vision Resources"},
                                        {"Tutorials", "Lumivant Vision Tutorials"}, {"Help Files", "Help Files"}})
    EXPECT_TRUE(tree.isChosen(category, entry)) << category << " / " << entry;
  DSelectInstallerComponents dialog(w.context, tree);
  dialog.show();
  test::picture(dialog, "select-installer-components-catalogue");
}

}  // namespace
}  // namespace lv
