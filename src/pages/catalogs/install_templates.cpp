/*
 * A catalog wizard page for the templates (template 175). It has Back and Next, Cancel captioned
 * Finish, and a bottom text pointing on to the tutorials. It lists its fixed lines and makes the
 * templates' tab page with this page's action gate.
 */
#include "pages/catalogs/install_templates.h"

#include "pages/catalogs/tab_templates.h"

namespace lv {

lvDInstallTemplates::lvDInstallTemplates(AppContext& context)
    : lvDCatalogPage(context, kTemplateId, CatalogKind::Templates,
                     {.buttons = PSWIZB_BACK | PSWIZB_NEXT, .cancelCaption = kCaptionFinish, .hiddenInExtensionsOnly = true}) {
  bottomText =
      "Please click on the 'Next' button to install the Lumivant tutorials.\nOr click on the 'Finish' button to "
      "complete the installation.";
}

std::vector<CatalogText> lvDInstallTemplates::templateTexts() const {
  // Control 1166 is still listed, but with an empty text.
  return {{1165, QRect(138, 52, 300, 11),
           "Please click on the 'Install' button to download and update the required template"},
          {1166, QRect(138, 63, 300, 11), ""},
          {kBottomTextId, QRect(138, 269, 259, 18), ""}};
}

DCatalogTabPage* lvDInstallTemplates::makeTabPage(QWidget* parent) {
  return new DTabTemplates(context(), parent, &actionGate());
}

}  // namespace lv
