/*
 * Builds the help paths from the application path and keeps the help files in step with the
 * archive record of the given table. ensureHelpFiles clears old files through clearHelpFiles,
 * downloads the archive with a batch download, unpacks it and deletes it. Both methods find the
 * archive through helpArchive, so the table needs its record before either runs.
 */
#include "versions/help_files.h"

#include "actions/machine_component_actions.h"
#include "components/batch_operations.h"
#include "core/installer_constants.h"
#include "engine/unzipper.h"
#include "platform/text.h"
#include "platform/win_types.h"

namespace lv {

std::string helpFolder(std::string_view appPath) { return format("%s\\%s", std::string(appPath), kHelpFolderName); }

std::string helpStartDocument(std::string_view appPath) {
  return format("%s\\%s\\%s\\index.htm", std::string(appPath), kHelpFolderName, kHelpDocumentSet);
}

std::string helpTopicUrl(std::string_view appPath, std::string_view pageName) {
  return format("%s\\%s\\%s\\index.htm#Page=%s", std::string(appPath), kHelpFolderName, kHelpDocumentSet,
                std::string(pageName));
}

std::string HelpFiles::helpArchive() const {
  // An empty table gives an empty path, which clearHelpFiles takes as no archive to delete; only
  // record 0 is ever read.
  if (helpTable_.count() < 1) return {};
  const ComponentRecord& r = helpTable_.record(0);
  return format("%s\\%s", r.downloadFolder, r.fileName);
}

int HelpFiles::clearHelpFiles(bool deleteArchive) {
  platform::Files& files = context_.files();
  const std::string folder = helpFolder(context_.appPath);
  // The tree delete ignores what it could not remove; a folder still there
  // afterwards is a failure too, or a refresh would go on with the old files.
  if (!platform::deleteFolderTree(files, folder, folder) || platform::fileExists(files, folder)) {
    context_.messageBox(kHelpDeleteFailed, win::MB_OK);
    return -1;
  }
  const std::string archive = helpArchive();
  if (deleteArchive && !archive.empty() && platform::fileExists(files, archive))
    platform::deleteClearingAttributes(files, archive);
  return 1;
}

int HelpFiles::ensureHelpFiles(bool refresh, bool* ignoreAll) {
  platform::Files& files = context_.files();
  // With refresh set, the folder and its archive go first, and a failed delete ends the call with
  // -1 before the start document is looked for.
  if (refresh && clearHelpFiles(refresh) < 1) return -1;
  if (platform::fileExists(files, helpStartDocument(context_.appPath))) return 1;

  // The start document is missing, so leftovers and any old archive are removed before
  // downloading; the result of this call does not end the run.
  clearHelpFiles(true);
  MachineComponentActions actions(context_);
  if (BatchOperations(context_, actions).downloadAll(helpTable_, false, ignoreAll) < 1) return -2;
  const std::string archive = helpArchive();
  if (platform::fileExists(files, archive)) {
    // The archive carries _Help itself, so it unpacks into the cache folder.
    const std::string target = format("%s\\%s", context_.appPath, kInstallDataFolder);
    if (!CUnzipper::extractArchive(files, archive, target)) {
      context_.messageBox(kHelpExtractFailed, win::MB_OK);
      return -3;
    }
    platform::deleteClearingAttributes(files, archive);
  }
  return 1;
}

}  // namespace lv
