/*
 * Reads INI text into sections, each a list of key and value entries kept in file order, and
 * answers lookups with a case-blind search where the first match wins. parse builds the document
 * and load feeds it a whole file; the buffer-sized answers go through profileValue, which cuts
 * them to what the caller's buffer would hold. Writing does not use the parsed document:
 * writePrivateProfileString edits the raw lines, so comments and layout survive, then replaces the
 * file through writeFileAtomically.
 */
#include "platform/ini_file.h"

#include <fstream>
#include <sstream>

#include "platform/atomic_file.h"
#include "platform/files.h"
#include "platform/last_error.h"
#include "platform/text.h"
#include "platform/win_types.h"

namespace lv::platform {

namespace {

// Only a matching pair at both ends is removed: 'a' gives a, while 'a" and a lone quote character
// stay as they are.
std::string stripQuotes(std::string v) {
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
    return v.substr(1, v.size() - 2);
  }
  return v;
}

// A file that cannot be opened gives empty text, which parses to a document with no sections.
std::string readWhole(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return {};
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace

// Duplicate section names are kept as separate sections and findSection returns the first, so
// later duplicates are never read.
IniDocument IniDocument::parse(std::string_view text) {
  IniDocument doc;
  Section* current = nullptr;
  for (const auto& rawLine : split(text, '\n')) {
    std::string line = trim(rawLine);
    if (line.empty() || line[0] == ';') continue;
    if (line[0] == '[') {
      auto close = line.find(']');
      // A header without ']' takes the rest of the line as its name: "[a]" gives "a" (close is 2,
      // so one character is taken) and "[ab" gives "ab".
      std::string name = trim(line.substr(1, close == std::string::npos ? std::string::npos : close - 1));
      doc.sections_.push_back({name, {}});
      current = &doc.sections_.back();
      continue;
    }
    // Entries before the first header have no section to join and are dropped.
    if (!current) continue;
    auto eq = line.find('=');
    if (eq == std::string::npos) continue;
    // The split is at the first '=', so "a=b=c" gives key "a" and value "b=c"; the value is
    // trimmed before the quotes come off, so ' "x" ' yields x.
    current->entries.push_back({trim(line.substr(0, eq)), stripQuotes(trim(line.substr(eq + 1)))});
  }
  return doc;
}

IniDocument IniDocument::load(const std::filesystem::path& file) { return parse(readWhole(file)); }

// The pointer points into sections_ and stays valid only while the document is not changed.
const IniDocument::Section* IniDocument::findSection(std::string_view name) const {
  for (const auto& s : sections_) {
    if (equalsIgnoreCase(s.name, name)) return &s;
  }
  return nullptr;
}

std::optional<std::string> IniDocument::value(std::string_view section, std::string_view key) const {
  const Section* s = findSection(section);
  if (!s) return std::nullopt;
  for (const auto& e : s->entries) {
    if (equalsIgnoreCase(e.key, key)) return e.value;
  }
  return std::nullopt;
}

std::vector<std::string> IniDocument::sectionNames() const {
  std::vector<std::string> names;
  for (const auto& s : sections_) names.push_back(s.name);
  return names;
}

std::vector<std::string> IniDocument::keyNames(std::string_view section) const {
  std::vector<std::string> names;
  if (const Section* s = findSection(section)) {
    for (const auto& e : s->entries) names.push_back(e.key);
  }
  return names;
}

std::string IniDocument::profileValue(const Section* section, std::string_view key, std::string_view defaultValue,
                                      std::size_t bufferSize) {
  // With a zero-sized buffer nothing fits, not even a found value.
  if (bufferSize == 0) return {};
  std::optional<std::string> v;
  if (section) {
    for (const auto& e : section->entries) {
      if (equalsIgnoreCase(e.key, key)) {
        v = e.value;
        break;
      }
    }
  }
  // The default loses its trailing blanks only.
  std::string result = v ? *v : std::string(defaultValue.substr(0, defaultValue.find_last_not_of(" \t") + 1));
  // One place is kept for the terminator: bufferSize 4 cuts "hello" to "hel". For a default of "ab
  // ", find_last_not_of gives 1, so "ab" is kept; an all-blank default gives npos + 1, which is 0,
  // and so an empty string.
  if (result.size() > bufferSize - 1) result.resize(bufferSize - 1);
  return result;
}

std::string IniDocument::profileString(std::string_view section, std::string_view key,
                                       std::string_view defaultValue, std::size_t bufferSize) const {
  return profileValue(findSection(section), key, defaultValue, bufferSize);
}

std::string IniDocument::profileString(std::size_t index, std::string_view key, std::string_view defaultValue,
                                       std::size_t bufferSize) const {
  // An index past the end reads as a missing section, so the default comes back.
  return profileValue(index < sections_.size() ? &sections_[index] : nullptr, key, defaultValue, bufferSize);
}

std::vector<std::string> IniDocument::sectionNames(std::size_t bufferSize) const {
  std::vector<std::string> out;
  // Below 2 there is no room for even one character and its NUL.
  if (bufferSize < 2) return out;
  // Each name takes its characters and a NUL; the list ends with one more NUL.
  const std::size_t room = bufferSize - 1;
  std::size_t used = 0;
  for (const auto& section : sections_) {
    const std::string& name = section.name;
    // With bufferSize 10 (room 9) and the names "abc" and "defgh": "abc" uses 4; "defgh" needs 6,
    // and 4 + 6 exceeds 9, so it is cut to 9 - 4 - 1 = 4 characters, "defg", and the list stops.
    if (used + name.size() + 1 <= room) {
      used += name.size() + 1;
      out.push_back(name);
      continue;
    }
    // A name is cut only if at least one of its characters still fits; otherwise it is left out.
    if (room > used + 1) out.push_back(name.substr(0, room - used - 1));
    break;
  }
  return out;
}

std::string getPrivateProfileString(std::string_view section, std::string_view key,
                                    std::string_view defaultValue, std::size_t bufferSize,
                                    const std::filesystem::path& file) {
  // Each call loads and parses the file again; nothing is cached between calls.
  return IniDocument::load(file).profileString(section, key, defaultValue, bufferSize);
}

std::vector<std::string> getPrivateProfileSectionNames(std::size_t bufferSize,
                                                       const std::filesystem::path& file) {
  return IniDocument::load(file).sectionNames(bufferSize);
}

bool writePrivateProfileString(std::string_view section, std::string_view key,
                               std::string_view value, const std::filesystem::path& file) {
  // Replacing the file would go round its read-only attribute.
  if (Files::isReadOnlyHost(file)) {
    setLastError(win::ERROR_ACCESS_DENIED);
    return false;
  }
  // An empty last line is dropped because every line gets its newline back when the text is
  // rebuilt, so repeated writes do not grow blank lines at the end.
  std::vector<std::string> lines = split(readWhole(file), '\n');
  if (!lines.empty() && lines.back().empty()) lines.pop_back();
  // The new line is written exactly as key=value, with no trimming, quotes or spacing copied from
  // the file.
  const std::string newLine = std::string(key) + "=" + std::string(value);

  // sectionLine is -1 while the section is unseen, the index of its header once found, and -2 once
  // the key has been replaced. lastInSection is the section's last non-blank line, so a new key
  // goes before the blank lines that lead to the next header.
  long sectionLine = -1;
  long lastInSection = -1;
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string t = trim(lines[i]);
    if (!t.empty() && t[0] == '[') {
      // After the matching header, the next header ends the section, so only the first section
      // with that name is searched.
      if (sectionLine >= 0) break;
      auto close = t.find(']');
      if (equalsIgnoreCase(trim(t.substr(1, close == std::string::npos ? std::string::npos : close - 1)), section)) {
        sectionLine = static_cast<long>(i);
        lastInSection = sectionLine;
      }
      continue;
    }
    if (sectionLine < 0) continue;
    // Comment lines count as non-blank, so a new key goes after a trailing comment of the section.
    if (!t.empty()) lastInSection = static_cast<long>(i);
    auto eq = t.find('=');
    if (t.empty() || t[0] == ';' || eq == std::string::npos) continue;
    // Only the first matching key is replaced; later duplicates stay, and since readers take the
    // first match, the new value is the one they see.
    if (equalsIgnoreCase(trim(t.substr(0, eq)), key)) {
      lines[i] = newLine;
      sectionLine = -2;  // done
      break;
    }
  }
  // A missing section is added at the end of the file together with the key.
  if (sectionLine == -1) {
    lines.push_back("[" + std::string(section) + "]");
    lines.push_back(newLine);
  } else if (sectionLine >= 0) {
    // A section with no non-blank lines gets the key right after its header.
    lines.insert(lines.begin() + lastInSection + 1, newLine);
  }
  std::string text;
  for (const auto& l : lines) text += l + "\n";
  return writeFileAtomically(file, text);
}

}  // namespace lv::platform
