/*
 * Creates and removes the installer copy through BatchOperations and HelpFiles.
 * createInstallerCopy stops at the first step that does not succeed and hands back its result.
 * deleteInstallerCopy runs all three deletions whatever the earlier ones gave and combines them at
 * the end.
 */
#include "versions/installer_copy.h"

#include "catalogs/catalog_kind.h"
#include "catalogs/catalog_source.h"
#include "core/installer_constants.h"
#include "core/start_up.h"
#include "platform/files.h"
#include "platform/text.h"
#include "versions/help_files.h"

namespace lv {

namespace {

// The catalogs an installer copy fetches, in this order.
constexpr CatalogKind kCopiedCatalogs[] = {CatalogKind::DemoProfiles, CatalogKind::Templates, CatalogKind::Resources,
                                           CatalogKind::Tutorials};

}  // namespace

int createInstallerCopy(AppContext& context, BatchOperations& batch, nvInstallManagerBase& catalogue,
                        const nvDownloadTree& tree, nvInstallManagerBase& helpTable) {
  // One flag serves all the batches below, so "ignore all" chosen in one download still holds in
  // the later ones.
  bool ignoreAll = false;
  batch.deleteDownloads(true, catalogue, false);

  const std::vector<int> chosen = tree.chosenComponentIndices(catalogue.count());
  if (!chosen.empty()) {
    const int result =
        batch.downloadSelection(chosen.data(), catalogue, static_cast<int>(chosen.size()), false, &ignoreAll);
    // A result of zero or below ends the run with that value; with nothing chosen this step is
    // skipped.
    if (result <= 0) return result;
  }

  for (CatalogKind kind : kCopiedCatalogs) {
    const CatalogInfo& info = catalogInfo(kind);
    // A catalog is fetched only when its list record is checked in the tree.
    if (!tree.isChosen(info.category, info.listRecordName)) continue;
    nvInstallManagerBase items;
    RowSinks sinks;
    // A catalog whose list is not in the cache has nothing to fetch.
    if (collectCatalogDownloads(context, kind, &items, sinks) != 1) continue;
    const int result = batch.downloadAll(items, false, &ignoreAll);
    if (result < 1) return result;
  }

  if (tree.isChosen(kHelpFilesName, kHelpFilesName)) {
    // With refresh set, old help files and their archive are removed before the archive is fetched
    // again.
    const int result = HelpFiles(context, helpTable).ensureHelpFiles(true, &ignoreAll);
    if (result < 1) return result;
  }
  return 1;
}

int deleteInstallerCopy(AppContext& context, BatchOperations& batch, nvInstallManagerBase& catalogue,
                        nvInstallManagerBase& helpTable) {
  const int downloads = batch.deleteDownloads(false, catalogue, true);
  const int help = HelpFiles(context, helpTable).clearHelpFiles(true);
  // The tree delete passes over what it cannot remove: a cache still there
  // afterwards is no deleted copy.
  const bool folder = deleteInstallDataFolder(context.files(), context.appPath) &&
                      !platform::fileExists(context.files(), format("%s\\%s", context.appPath, kInstallDataFolder));
  return downloads > 0 && help > 0 && folder ? 1 : -1;
}

}  // namespace lv
