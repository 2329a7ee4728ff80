#include "platform/file_time.h"

#include <ctime>

#include "platform/last_error.h"
#include "platform/win_types.h"

namespace lv::platform {

namespace {

// The local time zone's offset from UTC at this moment, in seconds.
long currentUtcOffset() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  return local.tm_gmtoff;
}

}  // namespace

bool dosDateTimeToUtc(std::uint32_t dosDateTime, std::int64_t& nanosecondsSinceEpoch) {
  const unsigned date = dosDateTime >> 16;
  const unsigned time = dosDateTime & 0xFFFF;
  std::tm wall{};
  wall.tm_year = static_cast<int>((date >> 9) & 0x7F) + 80;
  wall.tm_mon = static_cast<int>((date >> 5) & 0x0F) - 1;
  wall.tm_mday = static_cast<int>(date & 0x1F);
  wall.tm_hour = static_cast<int>((time >> 11) & 0x1F);
  wall.tm_min = static_cast<int>((time >> 5) & 0x3F);
  wall.tm_sec = static_cast<int>(time & 0x1F) * 2;
  if (wall.tm_mon < 0 || wall.tm_mon > 11 || wall.tm_mday < 1 || wall.tm_hour > 23 || wall.tm_min > 59 ||
      wall.tm_sec > 59) {
    setLastError(win::ERROR_INVALID_PARAMETER);
    return false;
  }
  // The wall-clock fields counted as if they were UTC, then moved by the
  // offset. timegm moves a 31st of February on into March: no such date.
  const int day = wall.tm_mday;
  const std::time_t asUtc = ::timegm(&wall);
  if (wall.tm_mday != day) {
    setLastError(win::ERROR_INVALID_PARAMETER);
    return false;
  }
  nanosecondsSinceEpoch = (static_cast<std::int64_t>(asUtc) - currentUtcOffset()) * 1000000000LL;
  return true;
}

}  // namespace lv::platform
