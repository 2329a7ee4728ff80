#pragma once
// The resources' list tab page (template 160): the tab's links in two
// columns of at most ten, each behind a "=>" bullet, all drawn in the link
// colour. A click is the link's own business; the page is not told.
#include <vector>

#include "catalogs/resource_links.h"
#include "pages/catalogs/catalog_tab_page.h"

namespace lv {

class DDynamicHyperlink;

inline constexpr const char* kLinkBullet = "=>";

class DTabResources : public DCatalogTabPage {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 160;
  DTabResources(AppContext& context, QWidget* parent, CatalogActionGate* gate);

  const std::vector<DDynamicHyperlink*>& leftLinks() const { return left_; }
  const std::vector<DDynamicHyperlink*>& rightLinks() const { return right_; }

 protected:
  ResourcesTab& model() override { return model_; }
  const ResourcesTab& model() const override { return model_; }
  void makeRows() override;

 private:
  void buildColumn(const std::vector<ResourceLink>& links, int bulletLeft, int linkLeft, int firstId,
                   std::vector<DDynamicHyperlink*>& column);

  AppContext& context_;
  ResourcesTab model_;
  std::vector<DDynamicHyperlink*> left_;
  std::vector<DDynamicHyperlink*> right_;
};

}  // namespace lv
