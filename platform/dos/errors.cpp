/*
 * Two lookups that can be chained: a host errno becomes a DOS error, and that becomes the number a
 * BASIC program sees. Both merge several causes into one, so neither can be reversed; ENOSPC, for
 * one, becomes DiskFull and then 75.
 */
#include "platform/dos/errors.h"

#include <cerrno>

namespace dos {

DosError FromErrno(int error) {
  switch (error) {
    case 0: return DosError::None;
    // ENOENT does not tell a missing file from a missing directory on the way; a caller that needs
    // PathNotFound has to check the directories itself.
    case ENOENT: return DosError::FileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return DosError::PathNotFound;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EBUSY:
    case ETXTBSY: return DosError::AccessDenied;
    case EROFS: return DosError::WriteProtected;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return DosError::DiskFull;
    case EMFILE:
    case ENFILE: return DosError::TooManyOpenFiles;
    case EEXIST: return DosError::FileExists;
    case EXDEV: return DosError::NotSameDevice;
    case EBADF: return DosError::InvalidHandle;
    case ENXIO:
    case ENODEV:
    case ESTALE: return DosError::NotReady;
    default: return DosError::GeneralFailure;
  }
}

int FileErrorNumber(DosError error) {
  switch (error) {
    case DosError::AccessDenied:
    case DosError::WriteProtected: return 70;
    case DosError::NotReady:
    case DosError::InvalidDrive: return 71;
    case DosError::FileNotFound:
    case DosError::NoMoreFiles: return 53;
    case DosError::PathNotFound: return 76;
    case DosError::InvalidHandle: return 52;
    case DosError::FileExists: return 58;
    case DosError::TooManyOpenFiles: return 67;
    case DosError::NotSameDevice: return 74;
    case DosError::None: return 0;
    // Takes InvalidFunction, BadFormat, GeneralFailure and DiskFull.
    default: return 75;
  }
}

}  // namespace dos
