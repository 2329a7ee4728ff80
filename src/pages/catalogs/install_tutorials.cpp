/*
 * A catalog wizard page for the tutorials (template 165) with Back, Next and a Finish caption on
 * Cancel. It sets its bottom text on every activation, lists its fixed lines and makes the
 * tutorials' tab page with this page's action gate.
 */
#include "pages/catalogs/install_tutorials.h"

#include "pages/catalogs/tab_tutorials.h"

namespace lv {

lvDInstallTutorials::lvDInstallTutorials(AppContext& context)
    : lvDCatalogPage(context, kTemplateId, CatalogKind::Tutorials,
                     {.buttons = PSWIZB_BACK | PSWIZB_NEXT, .cancelCaption = kCaptionFinish, .hiddenInExtensionsOnly = true}) {}

bool lvDInstallTutorials::OnSetActive() {
  bottomText =
      "Please click on the 'Next' button to view the quick start links.\nOr click on the 'Finish' button to "
      "complete the installation.";
  // The text is set before the base activation runs, so whatever that activation shows already has
  // it.
  return lvDCatalogPage::OnSetActive();
}

std::vector<CatalogText> lvDInstallTutorials::templateTexts() const {
  return {{0, QRect(138, 52, 300, 11), "Please click on the 'Install' button to download and update the required tutorial"},
          {0, QRect(138, 63, 300, 11), "Please click on the 'PDF' button to view the tutorial document"},
          {kBottomTextId, QRect(138, 269, 259, 18), ""}};
}

DCatalogTabPage* lvDInstallTutorials::makeTabPage(QWidget* parent) {
  return new DTabTutorials(context(), parent, &actionGate());
}

}  // namespace lv
