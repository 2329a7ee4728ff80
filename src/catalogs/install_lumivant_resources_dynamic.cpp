/*
 * Holds the resources page, whose component table has one row: the 526resorces.ini.txt list from
 * the download server's repository, kept in _LumivantInstallData\Resources. The constructor fills
 * the table from that row. On activation the page shows Back and Next.
 */
#include "catalogs/install_lumivant_resources_dynamic.h"

#include "app/frame/wizard_sheet.h"
#include "engine/download_server.h"

namespace lv {

namespace {

// The list file: fetched again on every refresh, so it bypasses every cache.
constexpr ComponentRow kRows[] = {
    {"Lumivant Vision Resources", download_server::kRepositoryPath, "526resorces.ini.txt", "",
     "_LumivantInstallData\\Resources", false, kListFileSizeHint, true, "Resources"},
};

}  // namespace

lvDInstallLumivantResourcesDynamic::lvDInstallLumivantResourcesDynamic(AppContext& context, std::string title)
    : lvDPropertyPageBase(context, kTemplateId, std::move(title), kHeaderText) {
  pageName = kPageName;
  componentTable.fill(buildComponentRecords(context, rows(), rowSinks_));
}

bool lvDInstallLumivantResourcesDynamic::OnSetActive() {
  const bool result = lvDPropertyPageBase::OnSetActive();
  // Unlike the other catalog pages, no kCaptionFinish is passed here.
  setSheetButtons(PSWIZB_BACK | PSWIZB_NEXT);
  return result;
}

std::span<const ComponentRow> lvDInstallLumivantResourcesDynamic::rows() { return kRows; }

}  // namespace lv
