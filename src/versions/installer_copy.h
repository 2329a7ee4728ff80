#pragma once
// The installer copy: everything a computer without network needs, fetched
// into "_LumivantInstallData" beside the installer (the chosen components,
// the chosen catalogs' items, the help files), and its removal. The welcome
// page and the `copy` and `delete-copy` commands share this.
#include "components/batch_operations.h"
#include "components/install_manager_base.h"
#include "core/app_context.h"
#include "versions/download_tree.h"

namespace lv {

// Fetches what `tree` has checked: first the list files and the help archive
// are dropped so that they come afresh, then the chosen records of
// `catalogue`, the chosen catalogs' items and the help files, all under one
// "ignore all" flag. 1 done, else the result of the step that ended the run
// (its failure has been told).
int createInstallerCopy(AppContext& context, BatchOperations& batch, nvInstallManagerBase& catalogue,
                        const nvDownloadTree& tree, nvInstallManagerBase& helpTable);

// Deletes the downloads of `catalogue` (with the closing message), the help
// files with their archive, and the whole install data folder; each step
// runs whatever the earlier ones gave. 1 when all three succeeded.
int deleteInstallerCopy(AppContext& context, BatchOperations& batch, nvInstallManagerBase& catalogue,
                        nvInstallManagerBase& helpTable);

}  // namespace lv
