#pragma once
// What the four catalog pages share: the list record of their page row, the
// static texts of their template, the tab control, the refresh button shown
// only when the cache beside the executable can be written, the list
// loading with its fallback, and the activation order. A page adds its
// texts, its tab page and where its template puts the tab control.
#include <QRect>
#include <string>
#include <vector>

#include "catalogs/catalog_kind.h"
#include "frame/component_page.h"
#include "pages/catalogs/catalog_action_gate.h"

class QLabel;
class QPushButton;

namespace lv {

class DCatalogTabCtrl;
class DCatalogTabPage;

// A static text of a template, in dialog units; id 0 for one without an id.
struct CatalogText {
  int id;
  QRect dlu;
  const char* text;
};

inline constexpr int kBottomTextId = 1098;
// Where the templates put the refresh button (43 x 31 units, multi-line).
inline const QRect kRefreshButtonDlu(431, 259, 43, 31);

class lvDCatalogPage : public lvDComponentPage {
  Q_OBJECT
 public:
  lvDCatalogPage(AppContext& context, int templateId, CatalogKind kind, PageConduct conduct);

  // Activation: the sheet's buttons, the refresh button, the list (not on
  // the resources page), then the base's refresh. While a row action or a
  // list load of this page runs, the activation waits until it has ended.
  bool OnSetActive() override;
  // The catalog pages draw nothing from their records.
  void refreshPageDisplay() override {}
  void UpdateData(bool saveAndValidate) override;

  // 1 when a list file is there after the call, -1 when not; the tabs are
  // rebuilt when the page has a window, keeping the selected tab by name.
  int loadCatalogList(bool download, bool notify);
  // The whole catalog as download records, for the welcome page.
  int collectCatalogDownloads(nvInstallManagerBase* table);

  CatalogKind kind() const { return kind_; }
  const CatalogInfo& info() const { return catalogInfo(kind_); }
  DCatalogTabCtrl* tabCtrl() const { return tabCtrl_; }
  QPushButton* refreshButton() const { return refresh_; }
  CatalogActionGate& actionGate() { return gate_; }

 protected:
  void initControls() override;
  // The page's texts, its tab control's place (units) and its tab page.
  virtual std::vector<CatalogText> templateTexts() const = 0;
  virtual QRect tabControlDlu() const = 0;
  virtual DCatalogTabPage* makeTabPage(QWidget* parent) = 0;
  // The bottom text (1098) the page exchanges; empty for none.
  std::string bottomText;

 private:
  void activate();
  void onRefresh();

  CatalogKind kind_;
  CatalogActionGate gate_{this};
  DCatalogTabCtrl* tabCtrl_ = nullptr;
  QPushButton* refresh_ = nullptr;
  QLabel* bottom_ = nullptr;
  QRect bottomRect_;
};

}  // namespace lv
