/*
 * Declares the resources' catalog page, whose tab control sits between its top line and the bottom
 * separator.
 */
#pragma once
#include "pages/catalogs/catalog_page.h"

namespace lv {

class lvDInstallLumivantResourcesDynamic : public lvDCatalogPage {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 157;
  explicit lvDInstallLumivantResourcesDynamic(AppContext& context);

 protected:
  void initControls() override;
  std::vector<CatalogText> templateTexts() const override;
  // In template units the tab runs from 71 to 252 (71 + 181), just above the separator drawn at
  // 256.
  QRect tabControlDlu() const override { return QRect(136, 71, 332, 181); }
  DCatalogTabPage* makeTabPage(QWidget* parent) override;
};

}  // namespace lv
