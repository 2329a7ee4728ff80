/*
 * The profiles' tab page builds one row of controls per model row and refreshes them from the
 * model's row views. makeRows must run before updateRowStates, because updateRowStates walks only
 * the rows that makeRows made.
 */
#include "pages/catalogs/tab_profiles_2d.h"

namespace lv {

DTabProfiles2D::DTabProfiles2D(AppContext& context, QWidget* parent, CatalogActionGate* gate)
    : DCatalogTabPage(kTemplateId, parent, gate), model_(context) {}

void DTabProfiles2D::makeRows() {
  rows_.clear();
  for (int k = 0; k < model_.rowCount(); ++k) {
    // Row k's top, e.g. kRowTop + 2 * kRowPitch for row 2; every control in the row is offset from
    // it.
    const int y = kRowTop + kRowPitch * k;
    // Each row takes three ids: Install gets id, Uninstall id + 1 and Run id + 2, so row 2 uses
    // kFirstRowButtonId + 6 to + 8.
    const int id = kFirstRowButtonId + 3 * k;
    Row row;
    row.nameLabel =
        makeLabel(QString::fromStdString(model_.rows[static_cast<size_t>(k)].name), winRect(15, y + 5, 235, y + 30));
    row.installButton = makeButton(kCaptionInstall, winRect(240, y, 290, y + 25), id, k, kRowActionInstall);
    row.versionLabel = makeLabel(QString(), winRect(295, y + 5, 365, y + 30));
    row.uninstallButton = makeButton(kCaptionUninstall, winRect(370, y, 420, y + 25), id + 1, k, kRowActionUninstall);
    row.runButton = makeButton(kCaptionRun, winRect(425, y, 475, y + 25), id + 2, k, kRowActionRun);
    rows_.push_back(row);
  }
}

void DTabProfiles2D::updateRowStates() {
  for (size_t k = 0; k < rows_.size(); ++k) {
    const ProfileRowView view = model_.view(static_cast<int>(k));
    rows_[k].show(view);
    // The shared versioned-row show does not handle the Run button, so it is enabled here from the
    // same view.
    rows_[k].runButton->setEnabled(view.runEnabled);
  }
}

}  // namespace lv
