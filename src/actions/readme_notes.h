#pragma once
// The readme notes of this installer build: fetched into their cache folder
// through the download dialog, with the cached copy as the fallback. The
// readme page shows them formatted, the `readme` command as plain text.
#include <optional>
#include <string>

#include "core/app_context.h"
#include "components/component_record.h"

namespace lv {

inline constexpr const char* kUsingDefaultReadmeText = "Using default copy of the Readme file.";
inline constexpr const char* kReadmeUnavailableText =
    "Error: Unable to get the 'Readme Notes' from the server.\nPlease try again.";

// Runs the download dialog for `record` (1 of 1, download only). With
// `redownload` the file is fetched again and the cached copy comes back when
// that fails; without it a cached copy is taken as it is. With `showErrors`
// the failure is told, and "Using default copy of the Readme file." when
// the cached copy stands in. The file's bytes, or none when there is no
// file.
std::optional<std::string> loadReadmeNotes(AppContext& context, const ComponentRecord& record, bool redownload,
                                           bool showErrors);

}  // namespace lv
