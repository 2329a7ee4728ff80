#include "catalogs/install_lumivant_resources_dynamic.h"

#include "app/frame/wizard_sheet.h"

namespace lv {

lvDInstallLumivantResourcesDynamic::lvDInstallLumivantResourcesDynamic(AppContext& context, std::string title)
    : lvDPropertyPageBase(context, kTemplateId, std::move(title), "Lumivant Vision Resources") {
  pageName = "Resources";
}

bool lvDInstallLumivantResourcesDynamic::OnSetActive() {
  const bool result = lvDPropertyPageBase::OnSetActive();
  setSheetButtons(PSWIZB_BACK | PSWIZB_NEXT);
  return result;
}

}  // namespace lv
