/*
 * Holds one planned fault for each kind of call, which Fail sets and Next counts down and hands
 * out.
 */
#include "platform/dos/faults.h"

namespace dos {

void FaultInjection::Fail(FileCall call, DosError error, int nth, bool lasting, size_t written) {
  // nth 3 lets two calls pass; 1 or less hits the next. An earlier plan is replaced.
  faults_[static_cast<std::size_t>(call)] = {{error, written}, nth > 1 ? nth - 1 : 0, lasting};
}

Injected FaultInjection::Next(FileCall call) {
  Fault& fault = faults_[static_cast<std::size_t>(call)];
  if (fault.injected.error == DosError::None) return {};
  if (fault.callsBefore > 0) {
    --fault.callsBefore;
    return {};
  }
  const Injected injected = fault.injected;
  if (!fault.lasting) fault = {};
  return injected;
}

}  // namespace dos
