#pragma once
// What the optional component pages share beyond the batch runs: the
// runtime that the modules and camera drivers need before anything is
// installed or removed, the runtime's folder for the steps that touch its
// files, and the warning a page gives for its first broken row.
#include <string>

#include "core/app_context.h"
#include "components/install_manager_base.h"

namespace lv {

inline constexpr const char* kRuntimeMissingFormat =
    "Error - %s should installed on the computer before installing or removing the modules.\nPlease install %s and "
    "try again.";
inline constexpr const char* kNoRuntimePathMessage =
    "Error: Unable to get Lumivant Runtime installation path. Please try again.";

// The runtime's product code is installed under the runtime's name; when it
// is not and `showMessage`, says so.
bool runtimePrerequisiteMet(const AppContext& context, bool showMessage);

// The runtime's "InstallPath", ending with a backslash; false (after the
// message when `showMessage`) when it cannot be had. An empty value counts as
// none: file names appended to it would name files of the current folder.
bool runtimeFolder(const AppContext& context, std::string& folder, bool showMessage);

// The warning for the first row, in index order, whose state is one of the
// four broken ones; null when there is none.
const char* stateWarning(const nvInstallManagerBase& table);

}  // namespace lv
