/*
 * Finds, labels and switches between installer builds. gather moves qualifying executables from
 * the application folder into the builds folder. folderBuilds reads that folder back into entries
 * labelled from each file's version resource, and list and sortedList put the running installer in
 * front of them. findBuild parses a label back into version and private build, and switchTo uses
 * it to move a folder build beside the running installer and optionally start it.
 */
#include "versions/installer_builds.h"

#include <algorithm>
#include <cstring>

#include "platform/shell_execute.h"
#include "platform/text.h"
#include "platform/version_resource.h"
#include "platform/win_types.h"
#include "versions/installer_upgrade_info.h"

namespace lv {

namespace {

// Windows paths and host paths name the same file with either separator.
std::string comparablePath(std::string_view path) {
  // Used on both sides of isRunningExecutable, so "C:\a\b.exe" and "C:/a/b.exe" match once case is
  // ignored too.
  std::string p(path);
  std::replace(p.begin(), p.end(), '\\', '/');
  return p;
}

}  // namespace

int readInstallerVersion(const AppContext& context, std::string_view path, std::string& version,
                         std::string& privateBuild) {
  // Both outputs are emptied first, so a failed read leaves them empty instead of holding the
  // caller's old values.
  version.clear();
  privateBuild.clear();
  const auto v = platform::readFileVersion(context.machine(), path);
  if (!v) return -1;
  version = v->text();
  // The private-build text is kept only when the flags mark a private build.
  if (v->flags & win::VS_FF_PRIVATEBUILD) privateBuild = v->privateBuild;
  return 1;
}

bool isInstallerFileName(std::string_view name) {
  return endsWithIgnoreCase(name, ".exe") && name.starts_with(kInstallerNamePrefix) &&
         name.find(kInstallerNameMark) != std::string_view::npos;
}

std::string installerLabel(std::string_view version, std::string_view privateBuild) {
  if (privateBuild.empty()) return std::string(version);
  return format("%s (%s)", std::string(version), std::string(privateBuild));
}

bool installerLabelLess(std::string_view a, std::string_view b) {
  const int c = compareFoldingCase(a, b);
  // Ties under case folding fall back to bytes, so "A" sorts before "a" and only identical labels
  // compare equal.
  return c != 0 ? c < 0 : a < b;
}

std::string InstallerBuilds::buildsFolder() const {
  return format("%s\\%s", context_.appPath, kNewInstallersFolder);
}

bool InstallerBuilds::isRunningExecutable(std::string_view path) const {
  return equalsIgnoreCase(comparablePath(path), comparablePath(context_.exePath));
}

int InstallerBuilds::gather(const std::function<void()>& beforeFirstMove) {
  if (context_.appPath.empty()) return 0;
  platform::Files& files = context_.files();
  int moved = 0;
  bool noticeShown = false;
  for (const platform::FindData& found : files.find(format("%s\\*.exe", context_.appPath))) {
    if (found.attributes & win::FILE_ATTRIBUTE_DIRECTORY) continue;
    const std::string path = format("%s\\%s", context_.appPath, found.name);
    if (isRunningExecutable(path) || !isInstallerFileName(found.name)) continue;
    std::string version, privateBuild;
    // A file without a readable version resource is not taken as a build and stays where it is.
    if (readInstallerVersion(context_, path, version, privateBuild) < 1) continue;
    const std::string folder = buildsFolder();
    if (!platform::fileExists(files, folder)) files.createDirectory(folder);
    if (!noticeShown) {
      noticeShown = true;
      // The callback runs before the first move is tried, whether or not that move then works.
      if (beforeFirstMove) beforeFirstMove();
    }
    // No replace flag: a build already kept under that name stays as it is.
    if (files.moveFile(path, format("%s\\%s", folder, found.name), win::MOVEFILE_WRITE_THROUGH)) ++moved;
  }
  // Only moves that worked are counted, so the result can be below the number of builds found.
  return moved;
}

std::vector<InstallerBuild> InstallerBuilds::folderBuilds() const {
  std::vector<InstallerBuild> builds;
  if (context_.appPath.empty()) return builds;
  const std::string folder = buildsFolder();
  for (const platform::FindData& found : context_.files().find(format("%s\\*.exe", folder))) {
    if ((found.attributes & win::FILE_ATTRIBUTE_DIRECTORY) || !isInstallerFileName(found.name)) continue;
    InstallerBuild build;
    build.path = format("%s\\%s", folder, found.name);
    if (readInstallerVersion(context_, build.path, build.version, build.privateBuild) < 1) continue;
    build.label = installerLabel(build.version, build.privateBuild);
    builds.push_back(std::move(build));
  }
  return builds;
}

std::vector<InstallerBuild> InstallerBuilds::list() {
  InstallerBuild running;
  running.running = true;
  // Unlike installerLabel, this always adds the parentheses: with no private build the label ends
  // in " ()", which findBuild reads back as an empty private build.
  if (readInstallerVersion(context_, context_.exePath, running.version, running.privateBuild) > 0)
    running.label = format("%s (%s)", running.version, running.privateBuild);
  else
    running.label = kCurrentlyUsedVersion;
  currentVersionLabel = running.label;
  std::vector<InstallerBuild> builds{std::move(running)};
  for (InstallerBuild& b : folderBuilds()) builds.push_back(std::move(b));
  return builds;
}

std::vector<InstallerBuild> InstallerBuilds::sortedList() {
  std::vector<InstallerBuild> builds = list();
  // A stable sort keeps the running entry ahead of a folder build with the same label.
  std::stable_sort(builds.begin(), builds.end(),
                   [](const InstallerBuild& a, const InstallerBuild& b) { return installerLabelLess(a.label, b.label); });
  return builds;
}

std::optional<InstallerBuild> InstallerBuilds::findBuild(std::string_view label) const {
  std::string_view version = label, privateBuild;
  if (const auto at = label.find(" ("); at != std::string_view::npos) {
    version = label.substr(0, at);
    privateBuild = label.substr(at + 2);
    if (!privateBuild.empty()) privateBuild.remove_suffix(1);
  }
  for (InstallerBuild& b : folderBuilds())
    if (equalsIgnoreCase(b.version, version) && equalsIgnoreCase(b.privateBuild, privateBuild)) return b;
  return std::nullopt;
}

int InstallerBuilds::switchTo(std::string_view label, bool start, std::string* startedPath) {
  // Choosing the running installer moves nothing and shows no message.
  if (equalsIgnoreCase(label, kCurrentlyUsedVersion)) return 0;
  const auto build = findBuild(label);
  if (!build) {
    context_.messageBox(kSwitchNotFoundText, win::MB_OK);
    return -1;
  }
  // For a path without a backslash, find_last_of gives npos, and npos + 1 wraps to 0, so the whole
  // path is the name.
  const std::string name = build->path.substr(build->path.find_last_of('\\') + 1);
  const std::string target = format("%s\\%s", context_.appPath, name);
  // A kept copy of the running build must not replace the file that runs.
  if (isRunningExecutable(target) ||
      !context_.files().moveFile(build->path, target, win::MOVEFILE_REPLACE_EXISTING | win::MOVEFILE_WRITE_THROUGH)) {
    context_.messageBox(kSwitchMoveFailedText, win::MB_OK);
    return -1;
  }
  if (startedPath) *startedPath = target;
  if (!start) return 1;
  const int started = platform::shellExecute(context_.machine(), "open", target, "", context_.appPath, win::SW_SHOW);
  // As with ShellExecute, a value of 32 or less is an error code, which the message shows.
  if (started <= 32) {
    context_.messageBox(format(kSwitchStartFailedFormat, started), win::MB_OK);
    return -1;
  }
  return 1;
}

}  // namespace lv
