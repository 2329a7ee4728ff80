#pragma once
// The reader of the bracketed line lists ("526demo.txt", "526STC.txt"): one
// entry per section header, in file order, sections of the same name kept
// apart. Unlike the private-profile functions it never merges sections.
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"

namespace lv {

struct CatalogEntry {
  std::string section;  // the text between the brackets of the header
  std::string name;          // key "Name"
  std::string className;     // key "ClassName"
  std::string versionLabel;  // key "VersionLabel"
  std::string url;           // key "URL"
};

class CatalogList {
 public:
  explicit CatalogList(const platform::Files& files) : files_(files) {}

  // Reads a line list through the machine, as a text file (line ends
  // dropped, CR LF as one). 1 success, -1 file missing, -2 more section
  // headers on the second reading than on the first, -3 fewer.
  int load(std::string_view filePath);
  // The two readings of load, given as texts; nullptr for a reading whose
  // file could not be opened. A file may change between them.
  int loadReadings(std::string_view filePath, const std::string_view* firstReading,
                   const std::string_view* secondReading);

  // The section names in order of first appearance, each once (letter case
  // ignored, the first spelling kept). 1, or -1 when no array is given.
  int distinctSections(std::vector<std::string>* out) const;

  // A line that, trimmed, is longer than two characters and stands in
  // brackets; `name` is what the brackets hold, untrimmed.
  static bool isSectionHeader(std::string_view line, std::string* name = nullptr);
  // A line that, trimmed, holds "=" after its first character: the key
  // before the first "=", the value after it, neither trimmed again.
  static bool splitKeyLine(std::string_view line, std::string* key = nullptr, std::string* value = nullptr);

  std::string path;
  bool loaded = false;
  std::vector<CatalogEntry> entries;
  int entryCount = 0;

 private:
  platform::Files files_;
};

// The lines of a file read in text mode: split at "\n", a "\r" before it
// dropped, each cut at a NUL as a C string is.
std::vector<std::string_view> textLines(std::string_view text);

}  // namespace lv
