/*
 * Builds the services over one machine and sets their starting state.
 */
#include "services/libinit.h"

namespace services {

// Members are built in the order the class declares them, so each constructor receives references
// to services that already exist.
Library::Library(pc::Machine& machine, size_t stringBytes)
    : strings(stringBytes),
      screen(machine, strings),
      keys(screen),
      mouse(screen, strings),
      buttons(screen, mouse, settings),
      input(screen, keys, mouse, buttons, settings) {}

void Library::LibInit(HostProcedures host) {
  screen.SetHostProcedures(std::move(host));
  screen.machine().bda().SetWord(pc::bda::PageOffset, 0);
  screen.VideoState();
  mouse.Start();
  keys.SetInsert(1);
  screen.SetBlink(0);
  keys.SetIdleHook({});
}

}  // namespace services
