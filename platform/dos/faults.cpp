#include "platform/dos/faults.h"

namespace dos {

void FaultInjection::Fail(FileCall call, DosError error, int nth, bool lasting) {
  faults_[static_cast<std::size_t>(call)] = {error, nth > 1 ? nth - 1 : 0, lasting};
}

DosError FaultInjection::Next(FileCall call) {
  Fault& fault = faults_[static_cast<std::size_t>(call)];
  if (fault.error == DosError::None) return DosError::None;
  if (fault.callsBefore > 0) {
    --fault.callsBefore;
    return DosError::None;
  }
  const DosError error = fault.error;
  if (!fault.lasting) fault = {};
  return error;
}

}  // namespace dos
