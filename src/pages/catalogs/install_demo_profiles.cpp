/*
 * A catalog wizard page for the demo profiles. The constructor sets Back and Next, a Finish
 * caption for Cancel and the bottom text. templateTexts lists the page's lines, and makeTabPage
 * builds the profiles' tab page and hands it this page's action gate.
 */
#include "pages/catalogs/install_demo_profiles.h"

#include "pages/catalogs/tab_profiles_2d.h"

namespace lv {

lvDInstallDemoProfiles::lvDInstallDemoProfiles(AppContext& context)
    : lvDCatalogPage(context, kTemplateId, CatalogKind::DemoProfiles,
                     {.buttons = PSWIZB_BACK | PSWIZB_NEXT, .cancelCaption = kCaptionFinish, .hiddenInExtensionsOnly = true}) {
  // Set in the constructor, so the text is in place before the page is first shown.
  bottomText =
      "Please click on the 'Next' button to install the Lumivant templates.\nOr click on the 'Finish' button to "
      "complete the installation.";
}

std::vector<CatalogText> lvDInstallDemoProfiles::templateTexts() const {
  // Each entry is a control id, its rectangle in template coordinates and its text; the bottom
  // entry's text is left empty here.
  return {{1165, QRect(138, 52, 300, 11),
           "Please click on the 'Install' button to download and update the required demo profile"},
          {1166, QRect(138, 63, 300, 11),
           "Please click on the 'Run' button to load the demo profile in Lumivant Vision Software and to try it"},
          {kBottomTextId, QRect(138, 269, 259, 18), ""}};
}

DCatalogTabPage* lvDInstallDemoProfiles::makeTabPage(QWidget* parent) {
  return new DTabProfiles2D(context(), parent, &actionGate());
}

}  // namespace lv
