#pragma once
// The tutorials' list tab page (template 166): per tutorial its caption, its
// state and the Install, Remove, PDF and Run buttons.
#include <vector>

#include "catalogs/tutorial_rows.h"
#include "pages/catalogs/catalog_tab_page.h"

namespace lv {

class DTabTutorials : public DCatalogTabPage {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 166;
  DTabTutorials(AppContext& context, QWidget* parent, CatalogActionGate* gate);

  // Detects every row again and shows it.
  void updateRowStates() override;

 protected:
  TutorialsTab& model() override { return model_; }
  const TutorialsTab& model() const override { return model_; }
  void makeRows() override;

 private:
  struct Row {
    QLabel* captionLabel;
    QLabel* statusLabel;
    DDynamicButton* installButton;
    DDynamicButton* removeButton;
    DDynamicButton* pdfButton;
    DDynamicButton* runButton;
  };
  TutorialsTab model_;
  std::vector<Row> rows_;
};

}  // namespace lv
