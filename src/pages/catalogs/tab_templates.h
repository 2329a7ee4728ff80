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

  void updateRowStates() override;

 protected:
  TemplatesTab& model() override { return model_; }
  const TemplatesTab& model() const override { return model_; }
  void makeRows() override;

 private:
  TemplatesTab model_;
  std::vector<VersionedRowControls> rows_;
};

}  // namespace lv
