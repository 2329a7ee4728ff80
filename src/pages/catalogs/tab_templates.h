#pragma once
// The templates' list tab page (template 176): per template its name (with
// the installed version when it differs), the server's version and the
// Install and Uninstall buttons.
#include <vector>

#include "catalogs/template_rows.h"
#include "pages/catalogs/catalog_tab_page.h"

namespace lv {

class DTabTemplates : public DCatalogTabPage {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 176;
  DTabTemplates(AppContext& context, QWidget* parent, CatalogActionGate* gate);

  void buildRows() override;
  void updateRowStates() override;
  int rowCount() const override { return model_.rowCount(); }
  const TemplatesTab& model() const { return model_; }

 protected:
  void runRowAction(int rowIndex, int actionCode) override;

 private:
  struct Row {
    QLabel* nameLabel;
    QLabel* versionLabel;
    DDynamicButton* installButton;
    DDynamicButton* uninstallButton;
  };
  TemplatesTab model_;
  std::vector<Row> rows_;
};

}  // namespace lv
