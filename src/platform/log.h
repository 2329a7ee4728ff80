#pragma once
// A plain event log for administrators and tests: when $LUMIVANT_LOG names a
// file (or is "stderr"), each event is appended there as one line with the
// process id. Without it nothing is written.
#include <string_view>

namespace lv::platform {

void logEvent(std::string_view category, std::string_view text);

}  // namespace lv::platform
