/*
 * A catalog wizard page of resource links (template 157) with Back and Next. initControls draws
 * the template's separator line before the base builds its own controls. templateTexts gives two
 * fixed lines, and makeTabPage makes the resources' tab page with this page's action gate.
 */
#include "pages/catalogs/install_lumivant_resources_dynamic.h"

#include <QFrame>

#include "pages/catalogs/catalog_tab_page.h"
#include "pages/catalogs/tab_resources.h"

namespace lv {

lvDInstallLumivantResourcesDynamic::lvDInstallLumivantResourcesDynamic(AppContext& context)
    : lvDCatalogPage(context, kTemplateId, CatalogKind::Resources, {PSWIZB_BACK | PSWIZB_NEXT}) {}

void lvDInstallLumivantResourcesDynamic::initControls() {
  // The group box of the template, drawn as the line it is.
  auto* line = new QFrame(this);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  line->setGeometry(templateRect(QRect(136, 256, 266, 9)));
  // The line is created after construction, so it needs an explicit show to appear when the parent
  // is already visible.
  line->show();
  lvDCatalogPage::initControls();
}

std::vector<CatalogText> lvDInstallLumivantResourcesDynamic::templateTexts() const {
  // An id of 0 marks a fixed text that has no control id of its own.
  return {{0, QRect(138, 54, 270, 11), "Please click on the links to browse the resources"},
          {0, QRect(138, 269, 212, 18), "Please click on the 'Next' button to install the pre-requisites."}};
}

DCatalogTabPage* lvDInstallLumivantResourcesDynamic::makeTabPage(QWidget* parent) {
  return new DTabResources(context(), parent, &actionGate());
}

}  // namespace lv
