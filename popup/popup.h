// What the pop-up windows work on: the toolkit over the PC, the program's
// shared state and tables, the file services for the include files and the
// directory checks, and the pop-up menus' result array. The program owns one
// for its whole life, so what the windows keep between pop-ups (the list
// selection, where a window was dragged) lives here too.
#pragma once

#include <cstdint>
#include <span>

#include "analysis/tables.h"
#include "services/files.h"
#include "shell/state.h"
#include "toolkit/toolkit.h"

namespace popup {

struct Popup {
  toolkit::Toolkit& tk;
  shell::State& state;
  analysis::Tables& tables;
  services::Files& files;
  std::span<int16_t> menuResults;  // the array named to MenuResultVar; element 1 is the start menu's item

  int16_t ProcSelection = 1;     // the ProcedureList entry chosen in the main window
  int16_t IncludeSelection = 2;  // the IncludeList entry chosen in the main window

  // Where the main window and the about box were last: 0 until they first
  // open centred; the dialogs write back where they open and are dragged.
  int16_t MainTop = 0, MainLeft = 0;
  int16_t AboutTop = 0, AboutLeft = 0;
};

}  // namespace popup
