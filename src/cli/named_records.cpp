/*
 * Picks component rows by name across all wizard pages and builds record tables from them. Also
 * holds small checks the commands share: whether the cache folder can be written, how a folder
 * named on the command line becomes a path, and whether a path is a folder.
 */
#include "cli/named_records.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>

#include "components/wizard_pages.h"
#include "platform/files.h"
#include "platform/text.h"
#include "platform/win_types.h"

namespace lv::cli {

std::vector<const ComponentRow*> knownRows(RecordScope scope) {
  std::vector<const ComponentRow*> rows;
  for (const WizardPageInfo& page : wizardPages()) {
    for (const ComponentRow& row : page.rows) {
      // In the Components scope, rows marked forceReload are left out.
      if (scope == RecordScope::Components && row.forceReload) continue;
      bool known = false;
      // Names compare ignoring case, so when a name repeats on a later page, the first page's row
      // is kept.
      for (const ComponentRow* r : rows) known = known || equalsIgnoreCase(r->componentName, row.componentName);
      if (!known) rows.push_back(&row);
    }
  }
  return rows;
}

bool namedRows(const char* command, const std::vector<std::string>& names, RecordScope scope,
               std::vector<const ComponentRow*>& out) {
  const auto all = knownRows(scope);
  std::vector<std::string> unknown;
  for (const auto& name : names) {
    auto found = std::find_if(all.begin(), all.end(),
                              [&](const ComponentRow* r) { return equalsIgnoreCase(r->componentName, name); });
    if (found == all.end()) {
      unknown.push_back(name);
    } else if (std::find(out.begin(), out.end(), *found) == out.end()) {
      out.push_back(*found);
    }
  }
  // Known rows stay in out even when other names are unknown.
  if (unknown.empty()) return true;
  for (const auto& name : unknown) std::fprintf(stderr, "%s: unknown component '%s'.\n", command, name.c_str());
  std::fprintf(stderr, "Known components (names ignore case):\n");
  for (const ComponentRow* row : all) std::fprintf(stderr, "  %s\n", row->componentName);
  return false;
}

bool cacheFolderWritable(const AppContext& context, const char* command) {
  if (context.canWriteAppFolder) return true;
  std::fprintf(stderr,
               "%s: Error - the folder %s cannot be written, and the installer keeps its downloads there.\n"
               "Copy the installer into a folder that can be written and run it from there.\n",
               command, platform::userVisiblePath(context.appPath).c_str());
  return false;
}

std::string folderNamed(const std::string& dir) {
  // A drive letter with a colon, such as "C:", or a leading backslash marks a Windows path, which
  // passes through unchanged; anything else is a host path.
  const bool windows = (dir.size() >= 2 && std::isalpha(static_cast<unsigned char>(dir[0])) && dir[1] == ':') ||
                       (!dir.empty() && dir[0] == '\\');
  if (windows) return dir;
  // ".." is resolved here: the machine's path mapping does not climb.
  std::string folder = std::filesystem::absolute(dir).lexically_normal().string();
  // A trailing slash is dropped, except when the path is just "/".
  if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

bool isFolder(const platform::Files& files, const std::string& path) {
  const std::uint32_t attributes = files.getAttributes(path);
  // INVALID_FILE_ATTRIBUTES is tested first, because that failure value could otherwise pass the
  // directory-bit test.
  return attributes != win::INVALID_FILE_ATTRIBUTES && (attributes & win::FILE_ATTRIBUTE_DIRECTORY) != 0;
}

void RecordSelection::fill(const AppContext& context, const std::vector<const ComponentRow*>& rows) {
  // sinks is sized before the records are built, so each record is built against its own sinks[i].
  // A second fill replaces the old sinks.
  sinks = std::vector<RowSinks>(rows.size());
  std::vector<ComponentRecord> records;
  for (size_t i = 0; i < rows.size(); ++i) records.push_back(buildComponentRecord(context, *rows[i], sinks[i]));
  table.fill(records);
}

}  // namespace lv::cli
