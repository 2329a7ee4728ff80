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

  void updateRowStates() override;

 protected:
  ProfilesTab& model() override { return model_; }
  const ProfilesTab& model() const override { return model_; }
  void makeRows() override;

 private:
  struct Row : VersionedRowControls {
    DDynamicButton* runButton;
  };
  ProfilesTab model_;
  std::vector<Row> rows_;
};

}  // namespace lv
