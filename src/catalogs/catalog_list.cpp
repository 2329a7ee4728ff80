/*
 * Parses INI-style catalog lists: each [section] header starts an entry, and the Name, ClassName,
 * VersionLabel and URL keys below it fill that entry. load reads the file twice. The first reading
 * only sizes the entries by counting headers; the second fills them. Result 1 means the readings
 * agreed, and a negative result reports a missing file or a mismatch.
 */
#include "catalogs/catalog_list.h"

#include <unordered_set>

#include "platform/text.h"

namespace lv {

namespace {

constexpr const char* kNameKey = "Name";
constexpr const char* kClassNameKey = "ClassName";
constexpr const char* kVersionLabelKey = "VersionLabel";
constexpr const char* kUrlKey = "URL";

int countHeaders(std::string_view text) {
  int count = 0;
  for (std::string_view line : textLines(text)) {
    if (CatalogList::isSectionHeader(line)) ++count;
  }
  return count;
}

// A field takes a value only while it is empty: the first non-empty value wins.
void fill(std::string& field, const std::string& value) {
  if (field.empty()) field = value;
}

}  // namespace

// Splits on '\n' and drops a '\r' before it, then cuts each line at its first NUL. A trailing
// newline adds no empty line: "a\nb\n" gives "a" and "b".
std::vector<std::string_view> textLines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    const bool last = end == std::string_view::npos;
    if (last) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!last && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (const auto nul = line.find('\0'); nul != std::string_view::npos) line = line.substr(0, nul);
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

bool CatalogList::isSectionHeader(std::string_view line, std::string* name) {
  const std::string t = trim(line);
  // Needs at least one character between the brackets: "[]" is rejected, and "[x]" names x.
  if (t.size() <= 2 || t.front() != '[' || t.back() != ']') return false;
  if (name) *name = t.substr(1, t.size() - 2);
  return true;
}

bool CatalogList::splitKeyLine(std::string_view line, std::string* key, std::string* value) {
  const std::string t = trim(line);
  const auto eq = t.find('=');
  // Only the whole line is trimmed, so "Name = x" gives the key "Name " and does not match Name.
  if (eq == std::string::npos || eq == 0) return false;
  if (key) *key = t.substr(0, eq);
  if (value) *value = t.substr(eq + 1);
  return true;
}

int CatalogList::load(std::string_view filePath) {
  if (!platform::fileExists(files_, filePath)) {
    entries.clear();
    entryCount = 0;
    path = std::string(filePath);
    loaded = true;
    return -1;
  }
  std::string first;
  // A failed first read gives zero entries and result 1. A failed second read keeps the count but
  // fills nothing, giving -3 when the count is positive.
  if (!files_.readFile(filePath, first)) return loadReadings(filePath, nullptr, nullptr);
  const std::string_view firstView = first;
  std::string second;
  if (!files_.readFile(filePath, second)) return loadReadings(filePath, &firstView, nullptr);
  const std::string_view secondView = second;
  return loadReadings(filePath, &firstView, &secondView);
}

int CatalogList::loadReadings(std::string_view filePath, const std::string_view* firstReading,
                              const std::string_view* secondReading) {
  entries.clear();
  entryCount = 0;
  loaded = false;
  path = std::string(filePath);
  const int count = firstReading ? countHeaders(*firstReading) : 0;
  entries.assign(static_cast<std::size_t>(count), CatalogEntry{});
  int result = 1;
  int seen = 0;
  if (secondReading) {
    std::string name;
    std::string key;
    std::string value;
    for (std::string_view line : textLines(*secondReading)) {
      if (isSectionHeader(line, &name)) {
        // More headers in the second reading than in the first stops filling and returns -2.
        if (++seen > count) {
          result = -2;
          break;
        }
        fill(entries[static_cast<std::size_t>(seen - 1)].section, name);
      } else if (seen > 0 && splitKeyLine(line, &key, &value)) {
        CatalogEntry& e = entries[static_cast<std::size_t>(seen - 1)];
        if (equalsIgnoreCase(key, kNameKey)) {
          fill(e.name, value);
        } else if (equalsIgnoreCase(key, kClassNameKey)) {
          fill(e.className, value);
        } else if (equalsIgnoreCase(key, kVersionLabelKey)) {
          fill(e.versionLabel, value);
        } else if (equalsIgnoreCase(key, kUrlKey)) {
          fill(e.url, value);
        }
      }
    }
  }
  // Fewer headers gives -3, and the entries past the last header seen stay empty.
  if (result == 1 && seen != count) result = -3;
  entryCount = count;
  loaded = true;
  return result;
}

int CatalogList::distinctSections(std::vector<std::string>* out) const {
  if (!out) return -1;
  out->clear();
  std::unordered_set<std::string> seen;
  for (const CatalogEntry& e : entries) {
    // Keeps the first spelling of each section and compares case-insensitively: "A", "a", "B" give
    // "A", "B".
    if (seen.insert(toLower(e.section)).second) out->push_back(e.section);
  }
  return 1;
}

}  // namespace lv
