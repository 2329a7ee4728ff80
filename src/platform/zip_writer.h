#pragma once
// Writes zip archives through minizip's zip layer. Every entry carries the
// MS-DOS time it is given, never the clock's, so that the same entries
// always give the same bytes.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace lv::platform {

// MS-DOS date (high 16 bits) and time (low 16 bits), as zip entries hold them.
constexpr std::uint32_t dosDateTime(int year, int month, int day, int hour, int minute, int second) {
  const auto date = static_cast<std::uint32_t>(((year - 1980) << 9) | (month << 5) | day);
  const auto time = static_cast<std::uint32_t>((hour << 11) | (minute << 5) | (second / 2));
  return (date << 16) | time;
}

// The time of entries that are not given one.
inline constexpr std::uint32_t kDefaultZipEntryTime = dosDateTime(2012, 8, 25, 0, 0, 0);

class ZipWriter {
 public:
  // Creates (or replaces) the archive; isOpen() tells whether that worked.
  explicit ZipWriter(const std::filesystem::path& file);
  ~ZipWriter();
  ZipWriter(const ZipWriter&) = delete;
  ZipWriter& operator=(const ZipWriter&) = delete;

  bool isOpen() const { return zip_ != nullptr; }

  // A file entry; `name` is stored as given ('/' separated).
  bool add(const std::string& name, std::string_view content, std::uint32_t time = kDefaultZipEntryTime);
  // A folder entry "name/" with the MS-DOS directory attribute, as zip tools write them.
  bool addFolder(const std::string& name, std::uint32_t time = kDefaultZipEntryTime);

  // Writes the central directory; false when anything failed on the way.
  bool close();

 private:
  bool open(const std::string& name, std::uint32_t time, std::uint32_t attributes, bool large);

  void* zip_ = nullptr;  // zipFile
};

}  // namespace lv::platform
