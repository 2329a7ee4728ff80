#include "support/test_zip_builder.h"

#include <minizip/zip.h>

namespace lv::test {

std::uint32_t dosDateTime(int year, int month, int day, int hour, int minute, int second) {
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
    ok = ok && zipOpenNewFileInZip4(zip, item.name.c_str(), &info, extra, extraSize, extra, extraSize, nullptr,
                                    item.stored ? 0 : Z_DEFLATED, item.stored ? 0 : level, 0, -MAX_WBITS,
                                    DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, (item.madeBy << 8) | 20,
                                    0) == ZIP_OK;
    ok = ok && zipWriteInFileInZip(zip, item.data.data(), static_cast<unsigned>(item.data.size())) == ZIP_OK;
    ok = ok && zipCloseFileInZip(zip) == ZIP_OK;
  }
  return zipClose(zip, nullptr) == ZIP_OK && ok;
}

}  // namespace lv::test
