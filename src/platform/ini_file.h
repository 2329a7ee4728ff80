#pragma once
// INI files read with the meaning of GetPrivateProfileStringA and
// GetPrivateProfileSectionNamesA: sections and keys ignore case, the first
// match wins, values are trimmed and lose one pair of enclosing quotes, and
// what does not fit the caller's buffer is cut.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lv::platform {

class IniDocument {
 public:
  static IniDocument parse(std::string_view text);
  // Missing or unreadable files read as empty documents.
  static IniDocument load(const std::filesystem::path& file);

  std::optional<std::string> value(std::string_view section, std::string_view key) const;
  std::vector<std::string> sectionNames() const;
  // The names as GetPrivateProfileSectionNamesA puts them into a buffer of
  // bufferSize characters.
  std::vector<std::string> sectionNames(std::size_t bufferSize) const;
  // GetPrivateProfileStringA on this document with a buffer of bufferSize.
  std::string profileString(std::string_view section, std::string_view key, std::string_view defaultValue,
                            std::size_t bufferSize) const;
  // The same for the section at `index` of sectionNames(), found without a search.
  std::string profileString(std::size_t index, std::string_view key, std::string_view defaultValue,
                            std::size_t bufferSize) const;
  std::vector<std::string> keyNames(std::string_view section) const;

 private:
  struct Entry {
    std::string key;
    std::string value;
  };
  struct Section {
    std::string name;
    std::vector<Entry> entries;
  };
  const Section* findSection(std::string_view name) const;
  static std::string profileValue(const Section* section, std::string_view key, std::string_view defaultValue,
                                  std::size_t bufferSize);
  std::vector<Section> sections_;
};

// GetPrivateProfileStringA with a buffer of bufferSize characters: the result
// holds at most bufferSize - 1 of them.
std::string getPrivateProfileString(std::string_view section, std::string_view key,
                                    std::string_view defaultValue, std::size_t bufferSize,
                                    const std::filesystem::path& file);

// GetPrivateProfileSectionNamesA with a buffer of bufferSize characters. Names
// that do not fit are dropped; the one that straddles the end is cut.
std::vector<std::string> getPrivateProfileSectionNames(std::size_t bufferSize,
                                                       const std::filesystem::path& file);

// WritePrivateProfileStringA: sets or adds the key; the file is replaced
// atomically so that readers never see half of it.
bool writePrivateProfileString(std::string_view section, std::string_view key,
                               std::string_view value, const std::filesystem::path& file);

}  // namespace lv::platform
