#pragma once
#include <cstdint>

namespace lv::platform {

// The thread's last error in Windows codes, as GetLastError would give it.
std::uint32_t lastError();
void setLastError(std::uint32_t code);
// Sets the last error from a POSIX errno value and returns false, so that a
// failing call can end with `return failWithErrno(errno);`.
bool failWithErrno(int err);
std::uint32_t windowsErrorFromErrno(int err);

}  // namespace lv::platform
