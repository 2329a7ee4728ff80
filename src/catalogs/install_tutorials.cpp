/*
 * Holds the tutorials page, whose component table has one row: the 526tutorials.ini.txt list from
 * the download server's repository, kept in _LumivantInstallData\Tutorials. The constructor fills
 * the table from that row. On activation the page sets Back and Next with the finish caption.
 */
#include "catalogs/install_tutorials.h"

#include "app/frame/wizard_sheet.h"
#include "engine/download_server.h"

namespace lv {

namespace {

// The list file: fetched again on every refresh, so it bypasses every cache.
constexpr ComponentRow kRows[] = {
    {"Lumivant Vision Tutorials", download_server::kRepositoryPath, "526tutorials.ini.txt", "",
     "_LumivantInstallData\\Tutorials", false, kListFileSizeHint, true, "Tutorials"},
};

}  // namespace

lvDInstallTutorials::lvDInstallTutorials(AppContext& context, std::string title)
    : lvDPropertyPageBase(context, kTemplateId, std::move(title), kHeaderText) {
  pageName = kPageName;
  componentTable.fill(buildComponentRecords(context, rows(), rowSinks_));
}

bool lvDInstallTutorials::OnSetActive() {
  // The base class's activation runs first, and its result is returned.
  const bool result = lvDPropertyPageBase::OnSetActive();
  setSheetButtons(PSWIZB_BACK | PSWIZB_NEXT, kCaptionFinish);
  return result;
}

std::span<const ComponentRow> lvDInstallTutorials::rows() { return kRows; }

}  // namespace lv
