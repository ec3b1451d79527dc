/*
 * Takes each host error through both steps, FromErrno to a DosError and FileErrorNumber to the
 * program's number, and checks the two results separately, because several DOS errors share a
 * number: AccessDenied and WriteProtected both end as 70.
 */
#include "platform/dos/errors.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace dos {
namespace {

TEST(Errors, HostErrorsBecomeDosErrorsAndTheProgramsNumbers) {
  struct Case {
    int host;
    DosError dos;
    int number;
  };
  const Case cases[] = {
      {EACCES, DosError::AccessDenied, 70},   // permission denied
      {EROFS, DosError::WriteProtected, 70},  // a write-protected disk
      {ENXIO, DosError::NotReady, 71},        // disk not ready
      {ENOSPC, DosError::DiskFull, 75},       // a full disk reads as a path/file access error
      {EDQUOT, DosError::DiskFull, 75},
      {EIO, DosError::GeneralFailure, 75},
      {ENOENT, DosError::FileNotFound, 53},
      {ENOTDIR, DosError::PathNotFound, 76},
      {EMFILE, DosError::TooManyOpenFiles, 67},
      {EEXIST, DosError::FileExists, 58},
      {EXDEV, DosError::NotSameDevice, 74},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.host);
    EXPECT_EQ(FromErrno(c.host), c.dos);
    EXPECT_EQ(FileErrorNumber(c.dos), c.number);
  }
  // No host error in the table leads to these two, so their numbers are checked directly;
  // InvalidDrive shares 71 with NotReady.
  EXPECT_EQ(FileErrorNumber(DosError::InvalidDrive), 71);
  EXPECT_EQ(FileErrorNumber(DosError::InvalidHandle), 52);
}

}  // namespace
}  // namespace dos
