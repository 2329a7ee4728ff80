/*
 * Provides the shared steps of the catalog tabs: rowAction checks the row and the action before
 * handing over to the catalog's runAction. The helpers read the line-list entries of one tab,
 * unpack archives with messages, and create the tab model for a kind.
 */
#include "catalogs/catalog_tab.h"

#include "catalogs/profile_rows.h"
#include "catalogs/resource_links.h"
#include "catalogs/template_rows.h"
#include "catalogs/tutorial_rows.h"
#include "engine/unzipper.h"
#include "platform/text.h"
#include "platform/win_types.h"

namespace lv {

// Both checks return -1 before the catalog's own action code is reached.
int CatalogTab::rowAction(int row, int action) {
  if (row < 0 || row >= rowCount()) {
    context_.messageBox(format(kLocateFormat, info().itemWord), win::MB_OK);
    return -1;
  }
  if (!knowsAction(action)) {
    context_.messageBox(kUnexpectedOperation, win::MB_OK);
    return -1;
  }
  return runAction(row, action);
}

void CatalogTab::showParseMessage() const { context_.messageBox(format(kParseFormat, info().itemWord), win::MB_OK); }

// The list is read from disk again on each call. With a cap of 2, the third matching entry ends
// the loop; entries of other sections never count toward the cap.
std::vector<CatalogEntry> CatalogTab::lineListEntries(int maxRows) const {
  CatalogList list(machineFiles(context_));
  list.load(catalogListPath(context_, kind_));
  const int cap = rowCap(maxRows);
  std::vector<CatalogEntry> selected;
  for (CatalogEntry& e : list.entries) {
    if (!equalsIgnoreCase(e.section, tabCategory)) continue;
    if (cap > 0 && static_cast<int>(selected.size()) >= cap) break;
    selected.push_back(std::move(e));
  }
  return selected;
}

bool CatalogTab::extract(const std::string& archive, const std::string& folder, const char* failureMessage) const {
  std::string reason;
  // The unpacker's reason, when there is one, is shown before the fixed failure message.
  if (CUnzipper::extractArchive(context_.files(), archive, folder, &reason)) return true;
  if (!reason.empty()) context_.messageBox(reason, win::MB_OK);
  context_.messageBox(failureMessage, win::MB_OK);
  return false;
}

std::unique_ptr<CatalogTab> makeCatalogTab(AppContext& context, CatalogKind kind) {
  switch (kind) {
    case CatalogKind::DemoProfiles: return std::make_unique<ProfilesTab>(context);
    case CatalogKind::Tutorials: return std::make_unique<TutorialsTab>(context);
    case CatalogKind::Templates: return std::make_unique<TemplatesTab>(context);
    case CatalogKind::Resources: return std::make_unique<ResourcesTab>(context);
  }
  // Reached only for a kind outside the four cases.
  return nullptr;
}

}  // namespace lv
