/*
 * Keeps a per-thread error code in Windows terms and maps POSIX errno values onto those codes.
 */
#include "platform/last_error.h"

#include <cerrno>

#include "platform/win_types.h"

namespace lv::platform {

namespace {
// thread_local, so each thread sees only its own failures; it starts at ERROR_SUCCESS.
thread_local std::uint32_t tlsLastError = win::ERROR_SUCCESS;
}

std::uint32_t lastError() { return tlsLastError; }

void setLastError(std::uint32_t code) { tlsLastError = code; }

// Several errno values share one code (EACCES, EPERM and EISDIR all give access denied); 0 gives
// success, and any value not listed gives ERROR_GEN_FAILURE.
std::uint32_t windowsErrorFromErrno(int err) {
  switch (err) {
    case 0: return win::ERROR_SUCCESS;
    case ENOENT: return win::ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return win::ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EISDIR: return win::ERROR_ACCESS_DENIED;
    case EROFS: return win::ERROR_WRITE_PROTECT;
    case EEXIST: return win::ERROR_ALREADY_EXISTS;
    case ENOTEMPTY: return win::ERROR_DIR_NOT_EMPTY;
    case ENOSPC:
    case EDQUOT: return win::ERROR_DISK_FULL;
    case ENAMETOOLONG: return win::ERROR_FILENAME_EXCED_RANGE;
    case EBUSY:
    case ETXTBSY: return win::ERROR_SHARING_VIOLATION;
    case EXDEV: return win::ERROR_NOT_SAME_DEVICE;
    case EINVAL: return win::ERROR_INVALID_PARAMETER;
    case ENOMEM: return win::ERROR_NOT_ENOUGH_MEMORY;
    case EBADF: return win::ERROR_INVALID_HANDLE;
    default: return win::ERROR_GEN_FAILURE;
  }
}

bool failWithErrno(int err) {
  setLastError(windowsErrorFromErrno(err));
  return false;
}

}  // namespace lv::platform
