/*
 * Folds the DOS errors into fewer BASIC numbers, so a number does not tell which DosError it came
 * from.
 */
#include "platform/dos/errors.h"

namespace dos {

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
    // Errors without a case above, such as DiskFull, BadFormat or GeneralFailure.
    default: return 75;
  }
}

}  // namespace dos
