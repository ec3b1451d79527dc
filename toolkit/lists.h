// Pick lists: the items of a string array as a column of lines with a
// selection bar, moved by the keys and the mouse, and a vertical scroll bar
// beside them. An open list shows its lines in place; a drop-down list shows
// its chosen line and an arrow cell, and opens in a window of its own over
// the lines below while it runs.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "services/libinit.h"
#include "toolkit/settings.h"
#include "toolkit/windows.h"

namespace toolkit {

constexpr uint8_t DropDownArrow = 0x19;  // the arrow cell of a closed drop-down list
constexpr int DropDownShadow = 6;

// The items of an array: its elements before the first empty one.
int ItemCount(std::span<const std::string> items);

class Lists {
 public:
  Lists(services::Library& lib, const Settings& settings, Windows& windows);

  // Draws (run 0) or runs (any other run) the list whose first line is at
  // (row, col): rows lines of width columns, the scroll bar in the column
  // after them while it runs. selection is 1-based, 0 taken as 1, and is set
  // to the selection shown each time the list is drawn. dropDown other than
  // 0 draws one line and the arrow cell, and runs in a window over the rows.
  // Answers the selection; 0, with nothing drawn, when items has no item.
  // LastKey tells how a run ended: Esc put the selection on entry back,
  // Enter after a double click on a line, any other key the list does not
  // use left it as it was. A drop-down list whose window cannot be opened is
  // only drawn.
  int ListRun(int row, int col, int rows, int width, std::span<const std::string> items, int16_t& selection,
              int dropDown, int run);

 private:
  struct View;
  struct RunZones {
    int lines = 0, track = 0;
  };

  int RunView(View& view, int dropDown);
  RunZones AddZones(const View& view);
  bool Act(View& view, const RunZones& zones, int entry, uint16_t key);
  bool PickLine(View& view);
  void Draw(View& view, uint8_t bar);
  void DrawClosed(View& view);

  services::Library& lib_;
  services::Screen& screen_;
  const Settings& settings_;
  Windows& windows_;
};

}  // namespace toolkit
