// The toolkit as one object over the library's services on a PC: its
// settings, the window stack, the focus stops, the pop-up menus, the pick
// lists, choice groups and input lines, and the dialogs and message boxes
// built on them.
#pragma once

#include "services/libinit.h"
#include "toolkit/choices.h"
#include "toolkit/dialogs.h"
#include "toolkit/focus.h"
#include "toolkit/lists.h"
#include "toolkit/menus.h"
#include "toolkit/msgbox.h"
#include "toolkit/settings.h"
#include "toolkit/windows.h"

namespace toolkit {

struct Toolkit {
  explicit Toolkit(services::Library& library)
      : lib(library), windows(library, settings), focus(library, settings), menus(library, settings, windows),
        lists(library, settings, windows), choices(library, settings, windows),
        dialogs(library, settings, windows, focus, lists, choices), msgbox(library, settings, windows, dialogs) {}
  Toolkit(const Toolkit&) = delete;
  Toolkit& operator=(const Toolkit&) = delete;

  services::Library& lib;
  Settings settings;
  Windows windows;
  Focus focus;
  Menus menus;
  Lists lists;
  Choices choices;
  Dialogs dialogs;
  MsgBoxes msgbox;
};

}  // namespace toolkit
