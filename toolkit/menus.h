// Pop-up menus: a tree of menus described by one text, shown a level at a
// time in windows of the window stack, with a selection bar moved by the
// cursor keys, hot letters and the mouse; and MenuPick, the row picker of
// each menu window. They belong with the library's services, but open their
// windows through the window stack, so they sit above it here.
//
// The menu text: a level is "{dh[" title "]" items "}", an item its text and
// ":", "^" before an item's hot letter, "-" beginning a separator; an item
// followed directly by a level opens it as its submenu. The library writes a
// level's flags word (bit k-1: item k greyed) over "dh" and its current item
// over "[" when it first shows it, so a text is built once per opening.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "services/libinit.h"
#include "toolkit/settings.h"
#include "toolkit/windows.h"

namespace toolkit {

constexpr int MaxMenuLevels = 16;
constexpr int MaxMenuItems = 16;

class Menus {
 public:
  Menus(services::Library& lib, Settings& settings, Windows& windows);

  // Element L (from 1, the outermost level) of results receives the item chosen at level L.
  void MenuResultVar(std::span<int16_t> results) { results_ = results; }

  // Opens the outermost level of text at (row, col), or goes on with the
  // innermost of the levels an earlier call left open (text must be the same
  // menu text), and lets the user choose. Answers the item chosen at the
  // level where it ended; LastKey tells how: Esc when the last level closed,
  // else the levels stay open. 0 when a level cannot be shown.
  int PopMenu(int row, int col, std::string& text);
  // Closes the n innermost open levels; -1, or more than are open, closes all.
  void MenuClose(int n);
  // Loads menu palette n (0-5; anything else is 5) into the menu colours;
  // the first call captures them as palette 0.
  void MenuPalette(int n);
  // Picks one of count rows of width cells at (row, col), starting on item
  // start; the cursor stands offset columns into the bar. hot holds each
  // item's hot letter, letters in lower case (1Bh for a separator, 0 for
  // none). keep 0 takes the bar away at the end. Answers the
  // item (from 1); LastKey tells how it ended (Enter for a hot letter or a click on a row).
  int MenuPick(int row, int col, int count, int width, int offset, int start, uint8_t bar, std::string_view hot,
               int keep);

  int OpenLevels() const { return levels_; }

 private:
  struct Level {
    int row = 0, col = 0;  // the window's top-left cell
    size_t start = 0;      // its "{" in the menu text
  };
  int ShowLevel(std::string& text, Level& level, bool newWindow);
  int PickInLevel(Level& level, int count, int width, int current, uint16_t greyed, std::string_view hot);
  bool Separator(int row, int col) const;

  services::Library& lib_;
  services::Screen& screen_;
  Settings& settings_;
  Windows& windows_;
  std::array<Level, MaxMenuLevels> open_{};
  int levels_ = 0;
  std::span<int16_t> results_;
  bool paletteCaptured_ = false;
  std::array<uint8_t, MenuColourCount> palette0_{};
};

}  // namespace toolkit
