/*
 * Holds the demo profiles page, whose component table has one row: the 526demo.txt list from the
 * download server's repository, kept in _LumivantInstallData\DemoProfiles. The constructor fills
 * the table from that row. On activation the page sets Back and Next with the finish caption.
 */
#include "catalogs/install_demo_profiles.h"

#include "app/frame/wizard_sheet.h"
#include "engine/download_server.h"

namespace lv {

namespace {

// The list file: fetched again on every refresh, so it bypasses every cache.
constexpr ComponentRow kRows[] = {
    {"Lumivant Vision Demo Profiles", download_server::kRepositoryPath, "526demo.txt", "",
     "_LumivantInstallData\\DemoProfiles", false, kListFileSizeHint, true, "Demo Profiles"},
};

}  // namespace

lvDInstallDemoProfiles::lvDInstallDemoProfiles(AppContext& context, std::string title)
    : lvDPropertyPageBase(context, kTemplateId, std::move(title), kHeaderText) {
  pageName = kPageName;
  componentTable.fill(buildComponentRecords(context, rows(), rowSinks_));
}

bool lvDInstallDemoProfiles::OnSetActive() {
  // The base class's activation runs first, and its result is returned after the buttons are set.
  const bool result = lvDPropertyPageBase::OnSetActive();
  setSheetButtons(PSWIZB_BACK | PSWIZB_NEXT, kCaptionFinish);
  return result;
}

std::span<const ComponentRow> lvDInstallDemoProfiles::rows() { return kRows; }

}  // namespace lv
