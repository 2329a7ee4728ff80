#pragma once
// The demo profiles' list tab page (template 156): per profile its name, the
// server's version and the Install (or Upgrade), Uninstall and Run buttons.
#include <vector>

#include "catalogs/profile_rows.h"
#include "pages/catalogs/catalog_tab_page.h"

namespace lv {

class DTabProfiles2D : public DCatalogTabPage {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 156;
  DTabProfiles2D(AppContext& context, QWidget* parent, CatalogActionGate* gate);

  void buildRows() override;
  void updateRowStates() override;
  int rowCount() const override { return model_.rowCount(); }
  const ProfilesTab& model() const { return model_; }

 protected:
  void runRowAction(int rowIndex, int actionCode) override;

 private:
  struct Row {
    QLabel* nameLabel;
    QLabel* versionLabel;
    DDynamicButton* installButton;
    DDynamicButton* uninstallButton;
    DDynamicButton* runButton;
  };
  ProfilesTab model_;
  std::vector<Row> rows_;
};

}  // namespace lv
