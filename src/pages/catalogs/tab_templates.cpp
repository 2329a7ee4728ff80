/*
 * The templates' tab page. makeRows builds a name label, an Install button, a version label and an
 * Uninstall button for each model row. updateRowStates shows each row's view through the shared
 * versioned-row controls.
 */
#include "pages/catalogs/tab_templates.h"

#include "catalogs/profile_rows.h"

namespace lv {

DTabTemplates::DTabTemplates(AppContext& context, QWidget* parent, CatalogActionGate* gate)
    : DCatalogTabPage(kTemplateId, parent, gate), model_(context) {}

void DTabTemplates::makeRows() {
  rows_.clear();
  for (int k = 0; k < model_.rowCount(); ++k) {
    const int y = kRowTop + kRowPitch * k;
    // Three ids per row, as the profiles' rows, although a row has two buttons.
    const int id = kFirstRowButtonId + 3 * k;
    VersionedRowControls row;
    // With no Run button the name label is wider than on the profiles' tab, reaching 285 instead
    // of 235.
    row.nameLabel =
        makeLabel(QString::fromStdString(model_.rows[static_cast<size_t>(k)].name), winRect(15, y + 5, 285, y + 30));
    row.installButton = makeButton(kCaptionInstall, winRect(290, y, 340, y + 25), id, k, kRowActionInstall);
    row.versionLabel = makeLabel(QString(), winRect(345, y + 5, 415, y + 30));
    row.uninstallButton = makeButton(kCaptionUninstall, winRect(420, y, 470, y + 25), id + 1, k, kRowActionUninstall);
    rows_.push_back(row);
  }
}

void DTabTemplates::updateRowStates() {
  // Only the rows made by makeRows are walked, so it must have run first; each view is fetched by
  // row index.
  for (size_t k = 0; k < rows_.size(); ++k) rows_[k].show(model_.view(static_cast<int>(k)));
}

}  // namespace lv
