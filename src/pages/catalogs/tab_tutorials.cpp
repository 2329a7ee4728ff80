/*
 * The tutorials' tab page. makeRows builds a caption, a status label and four buttons for each
 * model row. updateRowStates detects every tutorial again, then copies each row's view into its
 * labels and into its buttons' enabled states. Rows use their own struct rather than the shared
 * versioned-row controls, since their layout differs.
 */
#include "pages/catalogs/tab_tutorials.h"

#include <QLabel>

#include "catalogs/profile_rows.h"

namespace lv {

namespace {

// The status label shows this text until the first updateRowStates replaces it.
constexpr const char* kNotInstalled = "Not Installed";

}  // namespace

DTabTutorials::DTabTutorials(AppContext& context, QWidget* parent, CatalogActionGate* gate)
    : DCatalogTabPage(kTemplateId, parent, gate), model_(context) {}

void DTabTutorials::makeRows() {
  rows_.clear();
  // Controls are made in this order, which is also the focus order.
  for (int k = 0; k < model_.rowCount(); ++k) {
    const int y = kRowTop + kRowPitch * k;
    // Each row takes four ids: Install gets id, Remove id + 1, Run id + 2 and PDF id + 3, so row 1
    // uses kFirstRowButtonId + 4 to + 7.
    const int id = kFirstRowButtonId + 4 * k;
    Row row;
    row.captionLabel =
        makeLabel(QString::fromStdString(model_.rows[static_cast<size_t>(k)].caption), winRect(10, y + 5, 210, y + 30));
    row.statusLabel = makeLabel(kNotInstalled, winRect(215, y + 5, 285, y + 30));
    row.installButton = makeButton(kCaptionInstall, winRect(290, y, 335, y + 25), id, k, kRowActionInstall);
    row.removeButton = makeButton(kCaptionRemove, winRect(340, y, 385, y + 25), id + 1, k, kRowActionUninstall);
    // PDF is made before Run for its place in the focus order, yet it keeps the last id of the
    // block.
    row.pdfButton = makeButton(kCaptionPdf, winRect(390, y, 435, y + 25), id + 3, k, kRowActionOpenPdf);
    row.runButton = makeButton(kCaptionRun, winRect(440, y, 485, y + 25), id + 2, k, kRowActionRun);
    rows_.push_back(row);
  }
}

void DTabTutorials::updateRowStates() {
  // Detecting first makes every view read below reflect the current state of the tutorials.
  model_.detectAll();
  for (size_t k = 0; k < rows_.size(); ++k) {
    const TutorialRowView view = model_.view(static_cast<int>(k));
    const Row& row = rows_[k];
    // The caption is rewritten too, so it can differ from the text the label was made with.
    setRowText(*row.captionLabel, QString::fromStdString(view.captionLabel));
    setRowText(*row.statusLabel, QString::fromStdString(view.statusLabel));
    row.installButton->setEnabled(view.installEnabled);
    row.removeButton->setEnabled(view.removeEnabled);
    row.runButton->setEnabled(view.runEnabled);
    row.pdfButton->setEnabled(view.pdfEnabled);
  }
}

}  // namespace lv
