// The services layer as one object over a PC, and its start-up, LibInit,
// which the program runs once as its first action.
#pragma once

#include "platform/pc/machine.h"
#include "services/buttons.h"
#include "services/input.h"
#include "services/keyboard.h"
#include "services/mouse.h"
#include "services/screen.h"
#include "services/settings.h"
#include "services/strings.h"

namespace services {

struct Library {
  explicit Library(pc::Machine& machine, size_t stringBytes = StringSpace::DefaultBytes);
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;

  // Registers the host procedures, puts drawing at the start of video
  // memory, reads the video state, starts the mouse and the zone table,
  // turns insert on and blinking off, and removes any extra idle procedure.
  void LibInit(HostProcedures host);

  StringSpace strings;
  Settings settings;
  Screen screen;
  Keys keys;
  Mouse mouse;
  Buttons buttons;
  Input input;
};

}  // namespace services
