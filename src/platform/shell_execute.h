#pragma once
// ShellExecuteA. Programs (real executables, scripts, our packages) start
// without waiting, their parameters split like a Windows command line;
// documents, folders and web addresses go to the desktop's opener (xdg-open
// on PATH), and without one there is no association (SE_ERR_NOASSOC). A
// result above 32 is success; otherwise it is an SE_ERR_* code: 2 file not
// found, 3 path not found (also a missing working folder), 5 access denied,
// 8 out of memory, 11 not a program, 26 sharing violation, 31 no
// association (also a verb other than "open").
#include <string_view>

#include "platform/machine.h"
#include "platform/win_types.h"

namespace lv::platform {

// What ShellExecuteA returns on success (any value above 32 would do).
inline constexpr int kShellExecuteSuccess = 42;
inline constexpr const char* kDocumentOpener = "xdg-open";

int shellExecute(const Machine& machine, std::string_view operation, std::string_view file,
                 std::string_view parameters, std::string_view directory, int showCommand = win::SW_SHOW);

}  // namespace lv::platform
