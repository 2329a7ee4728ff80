#pragma once
// What the list tab pages of the catalogs share: the tab they show, their
// rows rebuilt from the cached list on every tab change, the row font, the
// empty message line (1096), and the row-action message their buttons send.
// A row action may run modal dialogs; while one runs, the page that holds
// this tab page must not rebuild it (see CatalogActionGate).
#include <QFont>
#include <QLabel>
#include <QRect>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "catalogs/catalog_tab.h"
#include "controls/dynamic_button.h"
#include "frame/dialog_units.h"

namespace lv {

class CatalogActionGate;

// The list tab page templates are borderless child dialogs of 330 x 163
// units; the not-available dialogs hold one text at (17, 39, 219 x 24).
inline constexpr int kTabPageWidthDlu = 330;
inline constexpr int kTabPageHeightDlu = 163;

// A rectangle given as left, top, right and bottom (right and bottom outside).
inline QRect winRect(int left, int top, int right, int bottom) { return QRect(left, top, right - left, bottom - top); }

// A template's rectangle in dialog units, in pixels: its edges are
// converted, so that controls whose units touch also touch in pixels.
QRect templateRect(const QRect& dlu);

class DCatalogTabPage : public QWidget, public RowActionOwner {
  Q_OBJECT
 public:
  DCatalogTabPage(int templateId, QWidget* parent, CatalogActionGate* gate);

  // The lower-case name of the tab, set before buildRows.
  std::string tabCategory;

  // Reads the folders and the list again, takes the items of tabCategory
  // and makes their rows' controls anew.
  void buildRows();
  // Each row's texts and enabled buttons from its detected state.
  virtual void updateRowStates() {}
  int rowCount() const { return model().rowCount(); }

  // The row-action message (WM_USER + 6): the catalog's action (the model
  // checks the row and the code), then the rows' states; always 1.
  int onRowAction(int rowIndex, int actionCode) override;

  const QFont& rowFont() const { return rowFont_; }
  QLabel* messageLine() const { return messageLine_; }

 protected:
  // The catalog's rows without their windows.
  virtual CatalogTab& model() = 0;
  virtual const CatalogTab& model() const = 0;
  // The controls of the model's rows, at the catalog's row table.
  virtual void makeRows() = 0;
  // A control of a row, destroyed with the rows.
  void addRowControl(QWidget* control) { rowControls_.push_back(control); }
  // A label (id 0xFFFF) and a button of a row, in the tab page's pixels.
  QLabel* makeLabel(const QString& text, const QRect& rect);
  // Sets a row text at the row font, made smaller (not below 70 %) when our
  // font would cut it at the template's width.
  void setRowText(QLabel& label, const QString& text) const;
  DDynamicButton* makeButton(const QString& caption, const QRect& rect, int id, int rowIndex, int actionCode);
  CatalogActionGate* gate() const { return gate_; }

 private:
  CatalogActionGate* gate_;
  QFont rowFont_;
  QLabel* messageLine_;
  std::vector<QWidget*> rowControls_;
};

// The controls that profile and template rows share, and how they show the
// row's view (a ProfileRowView or a TemplateRowView).
struct VersionedRowControls {
  QLabel* nameLabel;
  QLabel* versionLabel;
  DDynamicButton* installButton;
  DDynamicButton* uninstallButton;

  template <typename View>
  void show(const View& view) const {
    installButton->setText(QString::fromStdString(view.installCaption));
    installButton->setEnabled(view.installEnabled);
    uninstallButton->setEnabled(view.uninstallEnabled);
    nameLabel->setText(QString::fromStdString(view.nameLabel));
    versionLabel->setText(QString::fromStdString(view.versionLabel));
  }
};

// The not-available dialog: the catalog's "Error: Unable to get the list..."
// text in control 1096.
class DTabNotAvailable : public QWidget {
  Q_OBJECT
 public:
  DTabNotAvailable(int templateId, const QString& text, QWidget* parent);
};

}  // namespace lv
