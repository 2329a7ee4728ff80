/*
 * Carries out the installer-build and installer-copy commands from parsed command-line words,
 * without the wizard. runInstallers and runSwitch hand the work to InstallerBuilds. runCopy builds
 * the welcome catalogue and turns it into a download tree, may narrow the tree to named entries,
 * and may move the running installer into another folder before copying; it then reports every
 * chosen file still absent from the cache. Moving the installer rewrites exePath, appPath and
 * canWriteAppFolder in the shared context, so the catalogue is filled again afterwards.
 * runDeleteCopy fills the same catalogue and passes it to deleteInstallerCopy.
 */
#include "cli/installer_commands.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "actions/machine_component_actions.h"
#include "catalogs/catalog_kind.h"
#include "catalogs/catalog_source.h"
#include "cli/json_text.h"
#include "cli/named_records.h"
#include "components/batch_operations.h"
#include "components/wizard_pages.h"
#include "core/start_up.h"
#include "engine/http_download.h"
#include "platform/text.h"
#include "versions/download_tree.h"
#include "versions/help_files.h"
#include "versions/installer_builds.h"
#include "versions/installer_copy.h"

namespace lv::cli {

namespace {

// Only words that start with "--" count as options; anything else returns false so the caller can
// take it as a plain argument. For example, "--foo" prints the usage and returns true, while
// "Main" returns false.
bool unknownOption(const char* command, const std::string& word, const char* usage) {
  if (word.rfind("--", 0) != 0) return false;
  std::fprintf(stderr, "%s: unknown option '%s'. Usage: %s\n", command, word.c_str(), usage);
  return true;
}

// Checks the entries `names` name (a category: all its entries) and only
// those; false after naming the unknown ones.
bool chooseOnly(nvDownloadTree& tree, const std::vector<std::string>& names) {
  // Every entry is cleared first, so only the names given end up checked, whatever the tree held
  // before.
  for (nvDownloadCategory& c : tree.categories)
    for (nvDownloadEntry& e : c.entries) e.checked = 0;
  bool known = true;
  for (const std::string& name : names) {
    // A category name wins over an entry of the same name: the whole category is checked and the
    // entry search is skipped.
    if (nvDownloadCategory* category = tree.findCategory(name)) {
      for (nvDownloadEntry& e : category->entries) e.checked = 1;
      continue;
    }
    bool found = false;
    // Every category is searched, so a name found in two categories checks both entries.
    for (nvDownloadCategory& c : tree.categories) {
      if (nvDownloadEntry* e = nvDownloadTree::findEntry(c, name)) {
        e->checked = 1;
        found = true;
      }
    }
    if (!found) {
      std::fprintf(stderr, "copy: '%s' is neither a component, a category nor \"%s\".\n", name.c_str(),
                   kHelpFilesName);
      known = false;
    }
  }
  // The full list is printed once, after all names have been tried, so every unknown name is
  // reported before it.
  if (!known) {
    std::fprintf(stderr, "Categories and their entries:\n");
    for (const nvDownloadCategory& c : tree.categories) {
      std::fprintf(stderr, "  %s\n", c.name.c_str());
      for (const nvDownloadEntry& e : c.entries) std::fprintf(stderr, "    %s\n", e.name.c_str());
    }
  }
  return known;
}

// The files of the chosen entries that are not in the cache, as "name (file)".
std::vector<std::string> missingFiles(AppContext& context, const nvDownloadTree& tree,
                                      const nvInstallManagerBase& catalogue) {
  std::vector<std::string> missing;
  // Only the record's target file in the cache is tested; the record counts as missing whenever
  // that one file is absent.
  auto check = [&](const ComponentRecord& r) {
    if (!fileExists(context.files(), downloadPathsFor(r.downloadFolder, r.fileName).target))
      missing.push_back(format("%s (%s)", r.componentName, r.fileName));
  };
  for (int i : tree.chosenComponentIndices(catalogue.count())) check(catalogue.record(i));
  // Downloads are collected only for catalogs whose list record is chosen. A catalog whose
  // collection does not return 1 is skipped and adds nothing to the missing list.
  for (const CatalogInfo& info : catalogInfos()) {
    if (!tree.isChosen(info.category, info.listRecordName)) continue;
    nvInstallManagerBase items;
    if (collectCatalogDownloads(context, info.kind, &items) != 1) continue;
    for (int i = 0; i < items.count(); ++i) check(items.record(i));
  }
  // The help files count as missing when their start document is absent from the app folder.
  if (tree.isChosen(kHelpFilesName, kHelpFilesName) &&
      !fileExists(context.files(), helpStartDocument(context.appPath)))
    missing.push_back(kHelpFilesName);
  return missing;
}

// Whether two files hold the same bytes.
bool sameBytes(const std::filesystem::path& a, const std::filesystem::path& b) {
  std::error_code ec;
  // Both sizes share one error code, so a failure on either leaves ec set and the files count as
  // different. Equal sizes are required before any byte is read.
  if (std::filesystem::file_size(a, ec) != std::filesystem::file_size(b, ec) || ec) return false;
  std::ifstream x(a, std::ios::binary), y(b, std::ios::binary);
  // The files are compared in 1 MiB chunks. The loop stops at the first chunk whose count or
  // content differs, and both streams must reach EOF together for the files to match.
  std::vector<char> p(1 << 20), q(1 << 20);
  while (x && y) {
    x.read(p.data(), static_cast<std::streamsize>(p.size()));
    y.read(q.data(), static_cast<std::streamsize>(q.size()));
    if (x.gcount() != y.gcount() || !std::equal(p.begin(), p.begin() + x.gcount(), q.begin())) return false;
  }
  return x.eof() && y.eof();
}

// Copies the running installer into the folder `to` names (created when
// missing) and makes that copy the one whose cache is filled. A file of the
// installer's name already there is kept only when it is this installer;
// anything else there is the user's and stays untouched.
bool moveToCopyFolder(AppContext& context, const std::string& to) {
  namespace fs = std::filesystem;
  platform::Files& files = context.files();
  const std::string folder = folderNamed(to);
  const std::string shown = platform::userVisiblePath(folder);
  // With an empty exePath there is nothing to copy, so the command stops before it creates any
  // folder.
  if (context.exePath.empty()) {
    std::fprintf(stderr, "copy: Error - the running installer's own file cannot be found.\n");
    return false;
  }
  if (!isFolder(files, folder) && !files.createDirectories(folder)) {
    std::fprintf(stderr, "copy: Error - the folder %s cannot be created.\n", shown.c_str());
    return false;
  }
  if (!testFolderWritable(files, folder)) {
    std::fprintf(stderr, "copy: Error - the folder %s cannot be written.\n", shown.c_str());
    return false;
  }
  const fs::path source = files.hostPath(context.exePath);
  const std::string copy = format("%s\\%s", folder, source.filename().string());
  const fs::path target = files.hostPath(copy);
  std::error_code ec;
  // symlink_status looks at the link itself. A symbolic link at the target is not followed and is
  // not a regular file, so it is refused.
  const fs::file_status there = fs::symlink_status(target, ec);
  if (fs::exists(there)) {
    // An existing file is accepted when it is the same file on disk or holds identical bytes. In
    // that case no copy is made and the existing file is used.
    const bool ours = fs::is_regular_file(there) && (fs::equivalent(source, target, ec) || sameBytes(source, target));
    if (!ours) {
      std::fprintf(stderr,
                   "copy: Error - %s already holds another file named %s; it is left as it is. Choose another "
                   "folder or move that file away.\n",
                   shown.c_str(), source.filename().c_str());
      return false;
    }
  } else if (!files.copyFile(context.exePath, copy, true)) {
    std::fprintf(stderr, "copy: Error - the installer cannot be copied into %s.\n", shown.c_str());
    return false;
  }
  // From here the context points at the copy, and later steps read exePath and appPath from it.
  // The folder has just passed the write test, hence canWriteAppFolder.
  context.exePath = target.string();
  context.appPath = files.hostPath(folder).string();
  context.canWriteAppFolder = true;
  return true;
}

}  // namespace

// Rows from every welcome-catalogue page go into one table, in page order. The help row gets its
// own table, which createInstallerCopy and deleteInstallerCopy receive separately.
void WelcomeCatalogue::fill(const AppContext& context) {
  std::vector<const ComponentRow*> rows;
  for (WizardPageId id : welcomeCataloguePages())
    for (const ComponentRow& row : wizardPage(id).rows) rows.push_back(&row);
  records.fill(context, rows);
  help.fill(context, {&helpFileRow()});
}

ExitStatus runInstallers(AppContext& context, const CommandLine& commandLine) {
  bool json = false;
  // Any argument other than --json is a usage error; repeating --json is accepted.
  for (const auto& a : commandLine.arguments) {
    if (a != "--json") {
      std::fprintf(stderr, "installers: unknown argument '%s'. Usage: installers [--json]\n", a.c_str());
      return ExitStatus::Usage;
    }
    json = true;
  }
  InstallerBuilds builds(context);
  // The page moves the builds away only where it may write.
  if (context.canWriteAppFolder) builds.gather();
  std::string out = json ? "[" : "";
  bool first = true;
  for (const InstallerBuild& b : builds.sortedList()) {
    // For the running build, the context's exePath is shown instead of the build's stored path.
    const std::string path = platform::userVisiblePath(b.running ? context.exePath : b.path);
    if (json) {
      out += std::string(first ? "" : ",") + "\n  {\"label\": " + jsonString(b.label) +
             ", \"version\": " + jsonString(b.version) + ", \"privateBuild\": " + jsonString(b.privateBuild) +
             ", \"running\": " + (b.running ? "true" : "false") + ", \"path\": " + jsonString(path) + "}";
    } else {
      // In text form the running build is marked with "*", and a tab separates the label from the
      // path.
      out += format("%s %s\t%s\n", b.running ? "*" : " ", b.label, path);
    }
    first = false;
  }
  if (json) out += "\n]\n";
  std::fputs(out.c_str(), stdout);
  return ExitStatus::Done;
}

ExitStatus runSwitch(AppContext& context, const CommandLine& commandLine) {
  constexpr const char* usage = "switch LABEL [--no-start]";
  bool start = true;
  std::vector<std::string> labels;
  for (const auto& a : commandLine.arguments) {
    if (a == "--no-start") {
      start = false;
    } else if (unknownOption("switch", a, usage)) {
      return ExitStatus::Usage;
    } else {
      labels.push_back(a);
    }
  }
  // Exactly one label is required: both "switch a b" and a bare "switch" print the usage.
  if (labels.size() != 1) {
    std::fprintf(stderr, "Usage: %s\n", usage);
    return ExitStatus::Usage;
  }
  if (!cacheFolderWritable(context, "switch")) return ExitStatus::Failed;
  InstallerBuilds builds(context);
  builds.gather();
  builds.list();
  std::string moved;
  const int result = builds.switchTo(labels.front(), start, &moved);
  // switchTo returns 0 when the label names the running build, a negative value on failure, and a
  // positive value on success, with the moved path left in `moved`.
  if (result == 0) {
    std::fprintf(stderr, "switch: '%s' is the installer that runs; nothing to switch to.\n", labels.front().c_str());
    return ExitStatus::NothingToDo;
  }
  if (result < 0) return ExitStatus::Failed;
  std::printf("%s %s\n", start ? "Started" : "Moved into place:", platform::userVisiblePath(moved).c_str());
  return ExitStatus::Done;
}

ExitStatus runCopy(AppContext& context, const CommandLine& commandLine) {
  std::string to;
  bool only = false;
  std::vector<std::string> names;
  const auto& args = commandLine.arguments;
  for (size_t i = 0; i < args.size(); ++i) {
    // --to takes the next word, and only once. A second --to, or a --to with no word after it,
    // falls through to the error branch.
    if (args[i] == "--to" && i + 1 < args.size() && to.empty()) {
      to = args[++i];
    } else if (args[i] == "--only") {
      only = true;
    } else if (only && args[i].rfind("--", 0) != 0) {
      names.push_back(args[i]);
    } else {
      std::fprintf(stderr, "copy: unexpected '%s'. Usage: %s\n", args[i].c_str(), kCopyUsage);
      return ExitStatus::Usage;
    }
  }
  if (only && names.empty()) {
    std::fprintf(stderr, "copy: --only needs at least one name. Usage: %s\n", kCopyUsage);
    return ExitStatus::Usage;
  }
  WelcomeCatalogue catalogue;
  catalogue.fill(context);
  nvDownloadTree tree;
  tree.rebuild(catalogue.records.table);
  // The tree is narrowed before the installer is moved, so an unknown name leaves the file system
  // untouched.
  if (only && !chooseOnly(tree, names)) return ExitStatus::Usage;
  if (!to.empty()) {
    if (!moveToCopyFolder(context, to)) return ExitStatus::Failed;
    // The records download into the copy's cache.
    catalogue.fill(context);
  }
  // This is checked after any move, so with --to it tests the copy's folder.
  if (!cacheFolderWritable(context, "copy")) return ExitStatus::Failed;

  MachineComponentActions actions(context);
  BatchOperations batch(context, actions);
  const int result = createInstallerCopy(context, batch, catalogue.records.table, tree, catalogue.help.table);
  // Missing files are gathered even when the copy result signals failure, so every absent file is
  // listed either way.
  const std::vector<std::string> missing = missingFiles(context, tree, catalogue.records.table);
  for (const std::string& m : missing) std::fprintf(stderr, "Not downloaded: %s\n", m.c_str());
  // The command fails when the copy result is below 1 or when any chosen file is missing.
  if (result < 1 || !missing.empty()) return ExitStatus::Failed;
  std::printf("The installer copy is complete: %s\n", platform::userVisiblePath(context.appPath).c_str());
  return ExitStatus::Done;
}

ExitStatus runDeleteCopy(AppContext& context, const CommandLine& commandLine) {
  if (!commandLine.arguments.empty()) {
    std::fprintf(stderr, "Usage: delete-copy\n");
    return ExitStatus::Usage;
  }
  WelcomeCatalogue catalogue;
  catalogue.fill(context);
  MachineComponentActions actions(context);
  BatchOperations batch(context, actions);
  return exitStatusOf(deleteInstallerCopy(context, batch, catalogue.records.table, catalogue.help.table));
}

}  // namespace lv::cli
