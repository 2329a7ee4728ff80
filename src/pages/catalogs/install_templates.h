/*
 * Declares the templates' catalog page, which uses template 175.
 */
#pragma once
#include "pages/catalogs/catalog_page.h"

namespace lv {

class lvDInstallTemplates : public lvDCatalogPage {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 175;
  explicit lvDInstallTemplates(AppContext& context);

 protected:
  std::vector<CatalogText> templateTexts() const override;
  // The tab starts at 78, below the two lines at 52 and 63, and ends at 252 (78 + 174).
  QRect tabControlDlu() const override { return QRect(136, 78, 332, 174); }
  DCatalogTabPage* makeTabPage(QWidget* parent) override;
};

}  // namespace lv
