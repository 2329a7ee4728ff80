#include "pages/optional/install_release_notes.h"

#include "app/frame/wizard_sheet.h"
#include "engine/download_server.h"

namespace lv {

namespace {

// The readme notes: fetched again on request, so they bypass every cache.
constexpr ComponentRow kRows[] = {
    {"Readme Notes", download_server::kRepositoryPath, "526readme.rtf", "", "_LumivantInstallData\\Readme", false,
     kListFileSizeHint, true, "Readme Notes"},
};

}  // namespace

lvDInstallReleaseNotes::lvDInstallReleaseNotes(AppContext& context, std::string title)
    : lvDPropertyPageBase(context, kTemplateId, std::move(title), kHeaderText) {
  pageName = kPageName;
  componentTable.fill(buildComponentRecords(context, rows(), rowSinks_));
}

bool lvDInstallReleaseNotes::OnSetActive() {
  const bool result = lvDPropertyPageBase::OnSetActive();
  setSheetButtons(PSWIZB_BACK | PSWIZB_NEXT);
  return result;
}

std::span<const ComponentRow> lvDInstallReleaseNotes::rows() { return kRows; }

}  // namespace lv
