/*
 * Builds zip archives entry by entry with minizip, setting each header field from a ZipItem.
 * Entries with a declared size are written raw, with a caller-chosen size and a checksum of the
 * real data.
 */
#include "support/test_zip_builder.h"

#include <minizip/zip.h>
#include <zlib.h>

namespace lv::test {

std::uint32_t dosDateTime(int year, int month, int day, int hour, int minute, int second) {
  // Years count from 1980, and seconds are stored halved. For 2020-01-02 03:04:06, the date is
  // (40<<9)|(1<<5)|2 = 20514 and the time is (3<<11)|(4<<5)|3 = 6275; an odd second would lose
  // one.
  const auto date = static_cast<std::uint32_t>(((year - 1980) << 9) | (month << 5) | day);
  const auto time = static_cast<std::uint32_t>((hour << 11) | (minute << 5) | (second / 2));
  return (date << 16) | time;
}

bool writeZip(const std::filesystem::path& archive, const std::vector<ZipItem>& items, int level) {
  zipFile zip = zipOpen64(archive.c_str(), APPEND_STATUS_CREATE);
  if (!zip) return false;
  bool ok = true;
  for (const auto& item : items) {
    zip_fileinfo info{};
    info.dosDate = item.time;
    info.external_fa = item.externalAttributes;
    const auto extraSize = static_cast<uInt>(item.extraField.size());
    const void* extra = item.extraField.empty() ? nullptr : item.extraField.data();
    // A declared size forces storing, because a raw entry must not be deflated here.
    const bool stored = item.stored || item.declaredSize;
    // Zip64 headers are requested only when the declared size does not fit in 32 bits.
    const bool zip64 = item.declaredSize.value_or(0) > 0xFFFFFFFFu;
    // One extra field is passed as both the local and the central field. "Version made by" is the
    // host byte shifted up, combined with 20. Once ok is false, the short-circuit skips every
    // later minizip call.
    ok = ok && zipOpenNewFileInZip4_64(zip, item.name.c_str(), &info, extra, extraSize, extra, extraSize, nullptr,
                                       stored ? 0 : Z_DEFLATED, stored ? 0 : level, item.declaredSize ? 1 : 0,
                                       -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0,
                                       (item.madeBy << 8) | 20, 0, zip64) == ZIP_OK;
    ok = ok && zipWriteInFileInZip(zip, item.data.data(), static_cast<unsigned>(item.data.size())) == ZIP_OK;
    if (item.declaredSize) {
      // The checksum covers the real data, so only the size in the headers differs from the
      // contents.
      const auto crc = crc32(0, reinterpret_cast<const Bytef*>(item.data.data()), static_cast<uInt>(item.data.size()));
      ok = ok && zipCloseFileInZipRaw64(zip, *item.declaredSize, crc) == ZIP_OK;
    } else {
      ok = ok && zipCloseFileInZip(zip) == ZIP_OK;
    }
  }
  // zipClose is called even after a failure so the handle is released; the result is true only if
  // every step succeeded.
  return zipClose(zip, nullptr) == ZIP_OK && ok;
}

}  // namespace lv::test
