/*
 * Turns an errno from a failed system call into a classic runtime error number, with one table for
 * opening a file and one for reading, writing, flushing or closing it.
 */
#include "files/RuntimeError.h"

#include <cerrno>

namespace hystrel {

RuntimeError::RuntimeError(int number, const std::string& detail)
    : std::runtime_error(detail), number_(number) {}

int ErrorNumberForOpen(int errnoValue) {
  using namespace error_number;
  switch (errnoValue) {
    case ENOENT:
      return kFileNotFound;
    case ENOTDIR:
      return kPathNotFound;
    case EACCES:
    case EPERM:
    case ETXTBSY:
    case EBUSY:
      return kPermissionDenied;
    // A read-only disk, a folder or a link loop counts as an access error (75), as does any errno
    // not listed.
    case EROFS:
    case EISDIR:
    case ELOOP:
      return kPathFileAccessError;
    case ENAMETOOLONG:
    case EINVAL:
      return kBadFileName;
    case EMFILE:
    case ENFILE:
      return kTooManyFiles;
    case ENOMEM:
      return kOutOfMemory;
    case ENOSPC:
    case EDQUOT:
      return kDiskFull;
    case ENXIO:
    case ENODEV:
      return kDeviceUnavailable;
    case EIO:
      return kDeviceIoError;
    default:
      return kPathFileAccessError;
  }
}

int ErrorNumberForIo(int errnoValue) {
  using namespace error_number;
  // Here an unlisted errno becomes a device I/O error (57), not 75 as on open; EFBIG, a file grown
  // past its limit, counts as a full disk (61).
  switch (errnoValue) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return kDiskFull;
    case ENOMEM:
      return kOutOfMemory;
    case EACCES:
    case EPERM:
      return kPermissionDenied;
    case ENXIO:
    case ENODEV:
      return kDeviceUnavailable;
    case EISDIR:
    case EROFS:
      return kPathFileAccessError;
    default:
      return kDeviceIoError;
  }
}

}  // namespace hystrel
