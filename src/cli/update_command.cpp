/*
 * Runs check-update. The download target is settled before any network work, so a bad folder fails
 * early. The check then runs under a Ctrl+C guard, and each result code maps to an exit status.
 * When a newer installer is found, the link, versions and release notes are printed; with
 * --download the installer is then fetched into the named folder or, when none is named, the
 * installer's own folder.
 */
#include "cli/update_command.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "cli/named_records.h"
#include "core/installer_constants.h"
#include "core/rtf_reader.h"
#include "core/start_up.h"
#include "platform/interrupt_guard.h"
#include "platform/text.h"
#include "platform/win_types.h"
#include "versions/installer_upgrade_info.h"

namespace lv::cli {

namespace {

struct UpdateOptions {
  bool download = false;
  // Set only by --to; empty means no folder was named.
  std::optional<std::string> to;
};

bool usage(const std::string& problem) {
  std::fprintf(stderr, "check-update: %s Usage: %s\n", problem.c_str(), kCheckUpdateUsage);
  return false;
}

bool parseOptions(const std::vector<std::string>& args, UpdateOptions& options) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--download") {
      options.download = true;
    } else if (a == "--to" || a.rfind("--to=", 0) == 0) {
      // Both "--to DIR" and "--to=DIR" are accepted. A final "--to" or an empty "--to=" gives an
      // empty value and a usage error, and a repeated --to replaces the earlier folder.
      const std::string value = a == "--to" ? (i + 1 < args.size() ? args[++i] : "") : a.substr(5);
      if (value.empty()) return usage("--to needs a folder.");
      options.to = value;
    } else {
      return usage("unexpected '" + a + "'.");
    }
  }
  // --to without --download is a usage error; every other combination is accepted.
  return !options.to || options.download || usage("--to goes with --download.");
}

// Where --download puts the installer: `target`, or nothing for the
// wizard's own folder. False after saying why it cannot go anywhere.
bool downloadTarget(AppContext& context, const UpdateOptions& options, std::optional<std::string>& target) {
  if (!options.to) {
    // The wizard would ask for a folder here; a command cannot.
    if (context.canWriteAppFolder) return true;
    std::fprintf(stderr,
                 "check-update: Error - the folder %s cannot be written, so the new installer cannot go into %s "
                 "beside it. Name a folder with --to DIR.\n",
                 platform::userVisiblePath(context.appPath).c_str(), kNewInstallersFolder);
    return false;
  }
  const std::string folder = folderNamed(*options.to);
  const std::string shown = platform::userVisiblePath(folder);
  // This folder must already exist; it is not created.
  if (!isFolder(context.files(), folder)) {
    std::fprintf(stderr, "check-update: Error - the folder %s does not exist.\n", shown.c_str());
    return false;
  }
  if (!testFolderWritable(context.files(), folder)) {
    std::fprintf(stderr, "check-update: Error - the folder %s cannot be written.\n", shown.c_str());
    return false;
  }
  // target is set only here, on success; without --to it stays empty.
  target = folder;
  return true;
}

void printFound(AppContext& context, const nvInstallerUpgradeInfo& info) {
  const std::string link = format(kNewVersionLinkFormat, info.latestVersionNumber);
  std::printf("%s\nCurrent version: %s\nNew version: %s\n", link.c_str(), info.currentVersionName.c_str(),
              info.latestVersionName.c_str());
  std::string notes;
  // When the release notes cannot be read, only the link and the versions are printed.
  if (context.files().readFile(info.releaseNotesPath, notes)) {
    std::string text = plainText(readRichText(notes));
    // A newline is added so the output ends with one. Empty notes print only the heading.
    if (!text.empty() && text.back() != '\n') text += '\n';
    std::printf("New version information:\n%s", text.c_str());
  }
  std::fflush(stdout);
}

}  // namespace

ExitStatus runCheckUpdate(AppContext& context, const CommandLine& commandLine) {
  UpdateOptions options;
  if (!parseOptions(commandLine.arguments, options)) return ExitStatus::Usage;
  std::optional<std::string> target;
  if (options.download && !downloadTarget(context, options, target)) return ExitStatus::Failed;

  nvInstallerUpgradeInfo info(context);
  int result = 0;
  {
    // Only the check listens for Ctrl+C; the download has its own way to end.
    const platform::InterruptGuard interrupt;
    // The guard's request flag is handed to the check so it can stop. The guard ends with this
    // block, before any download starts.
    result = info.checkForNewVersion(interrupt.requested());
    // An interrupted check fails whatever its result.
    if (interrupt.requested()) {
      std::fprintf(stderr, "check-update: interrupted.\n");
      return ExitStatus::Failed;
    }
  }
  switch (result) {
    // 1 means a newer installer was found and its notes were read.
    case 1:
      break;
    case kNoNewerInstaller:
      std::printf("No newer installer version is published: this is %s.\n", kApplicationTitle);
      return ExitStatus::NothingToDo;
    case kReleaseNotesNotDownloaded:
      std::fprintf(stderr,
                   "check-update: Error - a newer installer is announced, but its release notes could not be "
                   "downloaded from %s.\n",
                   context.servers.main.c_str());
      return ExitStatus::Failed;
    case kUpgradeInfoNotDownloaded:
    // Any code not listed above is reported as the upgrade information not being downloaded.
    default:
      std::fprintf(stderr, "check-update: Error - the upgrade information %s could not be downloaded from %s.\n",
                   kUpgradeInfoFileName, context.servers.main.c_str());
      return ExitStatus::Failed;
  }
  printFound(context, info);
  if (!options.download) return ExitStatus::Done;
  // An empty target sends the installer to the wizard's own folder.
  if (!info.downloadNewInstaller(target)) {
    std::fprintf(stderr, "check-update: Error - the new installer %s was not downloaded.\n",
                 info.latestVersionNumber.c_str());
    return ExitStatus::Failed;
  }
  return ExitStatus::Done;
}

}  // namespace lv::cli
