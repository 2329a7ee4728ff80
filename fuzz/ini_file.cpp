// INI files: list files of the catalogs, upgrade information, machine.ini,
// read with GetPrivateProfileStringA's meaning. A value written into any
// file must read back.
#include <string>

#include "fuzz_support.h"
#include "platform/ini_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace lv;
  const std::string_view text = fuzz::asText(data, size);
  const auto doc = platform::IniDocument::parse(text);
  for (const auto& section : doc.sectionNames()) {
    for (const auto& key : doc.keyNames(section)) {
      if (!doc.value(section, key)) fuzz::fail("a listed key has no value: [" + section + "] " + key);
    }
  }

  const auto file = fuzz::writeInput("input.ini", data, size);
  // Buffer sizes the program reads with, and the edges.
  for (std::size_t buffer : {std::size_t{0}, std::size_t{1}, std::size_t{2}, std::size_t{7}, std::size_t{1024}}) {
    const auto names = platform::getPrivateProfileSectionNames(buffer, file);
    std::size_t used = 0;
    for (const auto& n : names) used += n.size() + 1;
    if (buffer >= 2 && used > buffer - 1) fuzz::fail("section names overflow their buffer");
    const auto first = names.empty() ? std::string("Section") : names.front();
    if (platform::getPrivateProfileString(first, "Key", "default ", buffer, file).size() + 1 > std::max<std::size_t>(buffer, 1)) {
      fuzz::fail("a value overflows its buffer");
    }
  }

  // Writing a key into the file, whatever it held, makes it read back.
  const std::string section = doc.sectionNames().empty() ? "Fresh" : doc.sectionNames().back();
  if (section.find_first_of("[]\r\n") == std::string::npos && !section.empty() && section.front() != ';') {
    if (!platform::writePrivateProfileString(section, "FuzzKey", "written value", file)) fuzz::fail("write failed");
    const auto reread = platform::IniDocument::load(file);
    const auto v = reread.value(section, "FuzzKey");
    // An earlier key of that name in the section wins the read; it is the one replaced.
    if (!v || *v != "written value") {
      fuzz::fail("[" + section + "] FuzzKey reads back as " + (v ? "\"" + *v + "\"" : std::string("nothing")));
    }
  }
  return 0;
}
