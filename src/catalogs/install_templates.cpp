/*
 * Holds the templates page, whose component table has one row: the 526STC.txt line list from the
 * download server's repository, kept in _LumivantInstallData\Templates. The constructor fills the
 * table from that row. On activation the page sets Back and Next with the finish caption.
 */
#include "catalogs/install_templates.h"

#include "app/frame/wizard_sheet.h"
#include "engine/download_server.h"

namespace lv {

namespace {

// The list file: fetched again on every refresh, so it bypasses every cache.
constexpr ComponentRow kRows[] = {
    {"Lumivant Vision Templates", download_server::kRepositoryPath, "526STC.txt", "",
     "_LumivantInstallData\\Templates", false, kListFileSizeHint, true, "Templates"},
};

}  // namespace

lvDInstallTemplates::lvDInstallTemplates(AppContext& context, std::string title)
    : lvDPropertyPageBase(context, kTemplateId, std::move(title), kHeaderText) {
  pageName = kPageName;
  componentTable.fill(buildComponentRecords(context, rows(), rowSinks_));
}

bool lvDInstallTemplates::OnSetActive() {
  // The base class's activation runs first, and its result is returned.
  const bool result = lvDPropertyPageBase::OnSetActive();
  setSheetButtons(PSWIZB_BACK | PSWIZB_NEXT, kCaptionFinish);
  return result;
}

std::span<const ComponentRow> lvDInstallTemplates::rows() { return kRows; }

}  // namespace lv
