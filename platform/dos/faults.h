// A test hook of the file calls: each kind of call can be made to fail, the
// next one or the n-th from now, with a chosen DOS error, so that tests walk
// the paths a failing disk takes. Nothing fails until a test asks.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/dos/errors.h"

namespace dos {

// Open also counts the creates; Read the buffered reads; Seek also the
// length, which DOS tells by a seek to the end. Only files on drives count,
// not the standard devices.
enum class FileCall : uint8_t { Open, Read, Write, Seek };

// What a call is to do: fail with the error (None: go on), a write after
// putting down that many of its bytes.
struct Injected {
  DosError error = DosError::None;
  size_t written = 0;
};

class FaultInjection {
 public:
  // The nth call of the kind from now on (1 the next) fails with error; with
  // lasting, so does every call after it, until Clear. A write that fails
  // first puts down `written` of its bytes, as one onto a disk that fills up.
  void Fail(FileCall call, DosError error, int nth = 1, bool lasting = false, size_t written = 0);
  void Clear() { faults_ = {}; }

  // Counts one call of the kind.
  Injected Next(FileCall call);

 private:
  struct Fault {
    Injected injected;
    int callsBefore = 0;  // calls that pass before it fails
    bool lasting = false;
  };
  std::array<Fault, 4> faults_{};
};

}  // namespace dos
