#pragma once
// The shell's folders and the environment around a program: SHGetFolderPathA,
// GetTempPathA, GetDiskFreeSpaceExA and the WM_WININICHANGE broadcast.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/machine.h"

namespace lv::platform {

// SHGetFolderPathA for CSIDL_PERSONAL, CSIDL_COMMON_PROGRAMS and
// CSIDL_COMMON_DESKTOPDIRECTORY: the Windows path from the machine's shell
// folders. Fails (nullopt) for an unknown folder and for one that does not
// exist, as Windows does without CSIDL_FLAG_CREATE.
std::optional<std::string> shGetFolderPath(const Machine& machine, int csidl);

// GetTempPathA: TMP, else TEMP, else USERPROFILE, else the Windows folder,
// always ending with a backslash. The folder is created when missing;
// nullopt (lastError set) when that fails.
std::optional<std::string> getTempPath(const Machine& machine);

struct DiskFreeSpace {
  std::uint64_t freeBytesAvailable = 0;  // to the caller
  std::uint64_t totalBytes = 0;
  std::uint64_t totalFreeBytes = 0;
};
// GetDiskFreeSpaceExA on the volume that holds `directory`.
std::optional<DiskFreeSpace> getDiskFreeSpaceEx(const Machine& machine, std::string_view directory);
class Files;
std::optional<DiskFreeSpace> getDiskFreeSpaceEx(const Files& files, std::string_view directory);
// A number of bytes in this variable is the free space every volume reports,
// so that a nearly full disk (or a roomy one) can be tried without one.
inline constexpr const char* kFreeSpaceVariable = "LUMIVANT_FREE_SPACE";

// SendMessageTimeoutA(HWND_BROADCAST, WM_WININICHANGE, 0, area): no window of
// ours listens for it, so the machine records it, one line per broadcast in
// broadcasts.log, for whoever wants to know that it happened.
inline constexpr const char* kBroadcastLog = "broadcasts.log";
bool broadcastWinIniChange(const Machine& machine, std::string_view area);
// The recorded broadcasts, oldest first ("WM_WININICHANGE Environment").
std::vector<std::string> recordedBroadcasts(const Machine& machine);

}  // namespace lv::platform
