// Line lists ("526demo.txt", "526STC.txt") from the server: every entry
// comes from a header of the file, and the tabs are its distinct sections.
#include <string>
#include <unordered_set>

#include "catalogs/catalog_list.h"
#include "fuzz_support.h"
#include "platform/files.h"
#include "platform/text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace lv;
  const platform::Files files(*fuzz::machine());
  const auto file = fuzz::writeInput("526demo.txt", data, size);
  CatalogList list(files);
  if (list.load(file.string()) != 1) fuzz::fail("a file read twice unchanged gives another result than 1");
  if (!list.loaded || list.entryCount != static_cast<int>(list.entries.size())) fuzz::fail("count and entries differ");
  std::vector<std::string> sections;
  list.distinctSections(&sections);
  std::unordered_set<std::string> folded;
  for (const auto& s : sections) {
    if (!folded.insert(toLower(s)).second) fuzz::fail("a section listed twice: " + s);
  }
  for (const CatalogEntry& e : list.entries) {
    if (e.section.empty()) fuzz::fail("an entry without its section");
    if (!folded.count(toLower(e.section))) fuzz::fail("an entry's section is no tab: " + e.section);
    for (const std::string* v : {&e.section, &e.name, &e.className, &e.versionLabel, &e.url}) {
      if (v->find_first_of(std::string("\n\0", 2)) != std::string::npos) fuzz::fail("a value holds a line end or a NUL");
    }
  }

  // The same text changed between the readings: read as far as it goes.
  const std::string_view text = fuzz::asText(data, size);
  const std::string_view half = text.substr(0, size / 2);
  for (const auto& [first, second] : {std::pair{text, half}, std::pair{half, text}}) {
    const int result = list.loadReadings("x", &first, &second);
    if (result != 1 && result != -2 && result != -3) fuzz::fail("an unknown result");
    if (list.entryCount != static_cast<int>(list.entries.size())) fuzz::fail("count and entries differ");
  }
  return 0;
}
