#pragma once
// Writes zip archives for tests and benchmarks with minizip's zip layer, so
// that every header field an extractor reads can be set: names as stored,
// MS-DOS times, external attributes, the host that made the entry.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace lv::test {

// MS-DOS date (high 16 bits) and time (low 16 bits).
std::uint32_t dosDateTime(int year, int month, int day, int hour, int minute, int second);

inline constexpr std::uint32_t kDosFolder = 0x10;
inline constexpr unsigned kMadeByMsDos = 0;
inline constexpr unsigned kMadeByUnix = 3;

struct ZipItem {
  ZipItem(std::string entryName, std::string entryData, std::uint32_t entryTime = dosDateTime(2020, 1, 2, 3, 4, 6),
          std::uint32_t attributes = 0, unsigned host = kMadeByMsDos, bool noCompression = false)
      : name(std::move(entryName)),
        data(std::move(entryData)),
        time(entryTime),
        externalAttributes(attributes),
        madeBy(host),
        stored(noCompression) {}

  std::string name;  // stored exactly so, separators included
  std::string data;
  std::uint32_t time;
  std::uint32_t externalAttributes;
  unsigned madeBy;         // the host byte of "version made by"
  bool stored;             // no compression: the data lies in the archive as it is
  std::string extraField;  // local and central extra field
  // A stored entry that declares another size than its data has (with the
  // check sum of its data): an archive that lies about what it unpacks to.
  std::optional<std::uint64_t> declaredSize;
};

// A folder entry of the kind every zip tool writes.
inline ZipItem zipFolder(std::string name) { return {std::move(name), {}, dosDateTime(2020, 1, 2, 3, 4, 6), kDosFolder}; }

// Writes the archive; false when minizip refused.
bool writeZip(const std::filesystem::path& archive, const std::vector<ZipItem>& items, int level = 6);

}  // namespace lv::test
