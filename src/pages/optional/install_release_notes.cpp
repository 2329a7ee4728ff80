#include "pages/optional/install_release_notes.h"

#include "app/frame/wizard_sheet.h"

namespace lv {

lvDInstallReleaseNotes::lvDInstallReleaseNotes(AppContext& context, std::string title)
    : lvDPropertyPageBase(context, kTemplateId, std::move(title), "Readme Notes") {
  pageName = "Readme";
}

bool lvDInstallReleaseNotes::OnSetActive() {
  const bool result = lvDPropertyPageBase::OnSetActive();
  setSheetButtons(PSWIZB_BACK | PSWIZB_NEXT);
  return result;
}

}  // namespace lv
