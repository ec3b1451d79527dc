// What the pop-up windows work on: the toolkit over the PC, the program's
// shared state and tables, and the file services for the include files and
// the directory checks. The program owns one for its whole life, so what a
// window remembers between pop-ups (where it was dragged) lives here too.
#pragma once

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
};

}  // namespace popup
