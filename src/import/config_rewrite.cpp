/*
 * Rewrites a version folder's configuration file so the sections listed in kRewrittenSections name
 * the new folder instead of the old. The file is read whole and split into lines. While the last
 * header seen names one of those sections, each line goes through rewriteConfigLine. The result is
 * written to a temporary file that then replaces the original.
 */
#include "import/config_rewrite.h"

#include <string>

#include "catalogs/catalog_list.h"
#include "platform/text.h"
#include "platform/win_types.h"

namespace lv {

namespace {

bool isRewrittenSection(std::string_view name) {
  for (const char* section : kRewrittenSections) {
    if (equalsIgnoreCase(name, section)) return true;
  }
  return false;
}

}  // namespace

std::string rewriteConfigLine(std::string_view line, std::string_view oldFolderLower, std::string_view newFolder) {
  // An empty old folder would match at every position, so the line is kept unchanged.
  if (oldFolderLower.empty()) return std::string(line);
  const std::size_t p = toLower(line).find(oldFolderLower);
  const std::size_t length = oldFolderLower.size();
  // A match at the very start, or one that ends the line, is left alone: with "c:\a" the line
  // "Path=C:\A\x" becomes "Path=" plus the new folder plus "\x", while "Path=C:\A" stays.
  if (p == std::string::npos || p == 0 || line.size() <= p + length) return std::string(line);
  std::string out(line.substr(0, p));
  out += newFolder;
  out += line.substr(p + length);
  return out;
}

bool rewriteConfigFile(platform::Files& files, std::string_view folder, std::string_view oldFolder,
                       std::string_view newFolder) {
  const std::string config = format(kConfigFileFormat, std::string(folder));
  const std::string rewrite = format(kConfigRewriteFormat, std::string(folder));
  std::string text;
  if (!files.readFile(config, text)) return false;
  const std::string oldLower = toLower(oldFolder);
  std::string out;
  out.reserve(text.size() + 256);
  bool inSection = false;
  std::string name;
  // Lines as a text-mode reading gives them; each is written back with the
  // end it had, so that a file of CR LF lines stays one. A last line
  // without an end gets the end of the line before it.
  std::string_view lineEnd = "\r\n";
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    const bool last = end == std::string::npos;
    if (last) end = text.size();
    std::string_view line = std::string_view(text).substr(start, end - start);
    if (!last) lineEnd = "\n";
    if (!last && !line.empty() && line.back() == '\r') {
      line.remove_suffix(1);
      lineEnd = "\r\n";
    }
    // A header updates inSection before it is written, so the header line of a rewritten section
    // is itself passed through the rewrite.
    if (CatalogList::isSectionHeader(line, &name)) inSection = isRewrittenSection(name);
    out += inSection ? rewriteConfigLine(line, oldLower, newFolder) : std::string(line);
    out += lineEnd;
    start = end + 1;
  }
  if (!files.writeFile(rewrite, out) ||
      !files.moveFile(rewrite, config, win::MOVEFILE_REPLACE_EXISTING | win::MOVEFILE_WRITE_THROUGH)) {
    files.deleteFile(rewrite);
    return false;
  }
  return true;
}

}  // namespace lv
