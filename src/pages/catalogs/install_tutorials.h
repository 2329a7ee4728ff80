#pragma once
#include "pages/catalogs/catalog_page.h"

namespace lv {

class lvDInstallTutorials : public lvDCatalogPage {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 165;
  explicit lvDInstallTutorials(AppContext& context);

  // The bottom text appears with the first activation.
  bool OnSetActive() override;

 protected:
  std::vector<CatalogText> templateTexts() const override;
  QRect tabControlDlu() const override { return QRect(136, 78, 332, 174); }
  DCatalogTabPage* makeTabPage(QWidget* parent) override;
};

}  // namespace lv
