#include "pages/catalogs/install_lumivant_resources_dynamic.h"

namespace lv {

lvDInstallLumivantResourcesDynamic::lvDInstallLumivantResourcesDynamic(AppContext& context)
    : lvDComponentPage(context, kTemplateId, WizardPageId::Resources,
                       {PSWIZB_BACK | PSWIZB_NEXT}) {}

}  // namespace lv
