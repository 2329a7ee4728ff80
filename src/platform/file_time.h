#pragma once
// Conversions of file time stamps in the way the Windows time functions make
// them. Times are nanoseconds since 1970-01-01 UTC, as Files uses them.
#include <cstdint>

namespace lv::platform {

// DosDateTimeToFileTime followed by LocalFileTimeToFileTime: the MS-DOS date
// (high 16 bits) and time (low 16 bits) read as the machine's wall-clock time
// and turned into UTC with the time zone's offset as it is now, not as it was
// on that date, exactly as LocalFileTimeToFileTime does. False for a date or
// time that MS-DOS could not have written.
bool dosDateTimeToUtc(std::uint32_t dosDateTime, std::int64_t& nanosecondsSinceEpoch);

}  // namespace lv::platform
