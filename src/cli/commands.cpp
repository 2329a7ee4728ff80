/*
 * Keeps the table of command-line commands and dispatches to one of them. Each entry carries the
 * command's name, a synopsis and a summary, which usageText prints, and the function that runs it.
 * findCommand looks a name up in this table, both for parseCommandLine and for runCommand.
 * runCommand builds the AppContext for the command with a console interface answering from the
 * command line's Answers. It applies the trust settings and prepares the context, then refuses to
 * run when mayStart does not allow another instance.
 */
#include "cli/commands.h"

#include <cstdio>

#include "cli/catalog_command.h"
#include "cli/component_commands.h"
#include "cli/console_user_interface.h"
#include "cli/download_command.h"
#include "cli/help_command.h"
#include "cli/import_command.h"
#include "cli/installer_commands.h"
#include "cli/korlib_command.h"
#include "cli/readme_command.h"
#include "cli/status_command.h"
#include "cli/update_command.h"
#include "core/start_up.h"

namespace lv::cli {

const std::vector<Command>& allCommands() {
  // A function-local static, built once on first call and shared by every caller; only the status
  // entry sets the fifth field explicitly, the rest take its default.
  static const std::vector<Command> commands = {
      {"status", "status [--json]", "every page's components with their state on this machine", &runStatus,
       false},
      {"download", "download --all | download NAME... [--on-failure retry|ignore|ignore-all|quit]",
       "downloads the components' files into the cache beside the installer", &runDownload},
      {"install", "install NAME... | install --group GROUP [--yes|--no]",
       "downloads and installs the named components in that order, repairing broken ones first when allowed; "
       "an extensions' group (Python 2D, Python 3D, OpenCV, OpenCV 2.3.1, OpenCV 2.4.2) as its Install button does",
       &runInstall},
      {"uninstall", "uninstall NAME... | uninstall --group GROUP",
       "removes the named components, the last named first, or an extensions' group", &runUninstall},
      {"repair", "repair [NAME...] [--yes|--no]",
       "repairs and reinstalls the broken ones among the named components (without names: all of them)",
       &runRepair},
      {"import", "import [--from NAME] [--templates] [--yes|--no]",
       "copies the user data of an older version (default the newest) into this version's folder; "
       "Ctrl+C aborts, the files copied so far stay",
       &runImport},
      {"korlib", "korlib [--set N|LABEL]",
       "prints the runtime's array library build in use and its state; --set puts another build in place",
       &runKorlib},
      {"readme", "readme [--refresh]",
       "prints the readme notes of this build: fetched afresh when the cache can be written, else the cached "
       "copy (--refresh: fetched again, failures told)",
       &runReadme},
      {"catalog", kCatalogUsage,
       "lists the demo profiles, tutorials, templates or resources with their state; downloads, installs, "
       "upgrades, runs, opens and removes them by name",
       &runCatalog},
      {"installers", "installers [--json]",
       "moves other installer builds beside this one into _LumivantInstallers, as the welcome page does, and "
       "lists the builds kept there with their labels (* the one that runs)",
       &runInstallers},
      {"switch", "switch LABEL [--no-start]",
       "moves the build of that label beside this installer and starts it (--no-start: only moves it)",
       &runSwitch},
      {"copy", kCopyUsage,
       "the installer copy: downloads the components, catalogs and help files (--only: those named; components, "
       "categories, catalog lists or \"Help Files\") into the cache, so the folder installs without network; "
       "--to DIR first copies the installer into DIR and fills its cache",
       &runCopy},
      {"delete-copy", "delete-copy", "deletes the downloads, the help files and the whole cache of the installer copy",
       &runDeleteCopy},
      {"check-update", kCheckUpdateUsage,
       "checks the server for a newer installer as the wizard does at start; --download fetches it into "
       "_LumivantInstallers beside the installer (--to: into DIR)",
       &runCheckUpdate},
      {"help", kHelpUsage,
       "fetches the help files when missing (--refresh: again) and prints the page's help topic as a file URL; "
       "PAGE is a page name such as Welcome or Extensions (the default Welcome)",
       &runHelp},
  };
  return commands;
}

// Exact, case-sensitive match against the name field, searched in table order; nullptr when no
// entry has that name.
const Command* findCommand(const std::string& name) {
  for (const auto& c : allCommands()) {
    if (name == c.name) return &c;
  }
  return nullptr;
}

ExitStatus runCommand(std::shared_ptr<platform::Machine> machine, const CommandLine& commandLine,
               const std::string& exePath, ServerUrls servers) {
  const Command* command = findCommand(commandLine.command);
  // The name is looked up again here, so an unknown command gives Usage even if parsing did not
  // catch it.
  if (!command) {
    std::fprintf(stderr, "Unknown command '%s'.\n", commandLine.command.c_str());
    return ExitStatus::Usage;
  }
  AppContext context(std::move(machine), std::make_shared<ConsoleUserInterface>(commandLine.answers));
  context.servers = std::move(servers);
  // Trust is applied before prepareAppContext, so the preparation and the command both run under
  // the command line's policy and keys.
  applyTrust(commandLine, *context.trust);
  prepareAppContext(context, exePath);
  // The single-instance rule holds for commands as for the wizard.
  if (!mayStart(context)) return ExitStatus::Busy;
  // The command receives the same CommandLine, so it reads its own words from arguments.
  return command->run(context, commandLine);
}

}  // namespace lv::cli
