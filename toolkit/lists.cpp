#include "toolkit/lists.h"

#include <algorithm>
#include <string_view>

#include "services/keyboard.h"

namespace toolkit {

// A list as drawn: where its lines are, its items, the selection s and the
// top line t, both from 0, and the caller's variable.
struct Lists::View {
  int row, col, rows, width;
  std::span<const std::string> items;
  int selected;
  int top;
  int16_t& variable;

  int count() const { return static_cast<int>(items.size()); }
  int barRow() const { return row + selected - top; }

  // The selection stays on the items and in view, and the caller's variable
  // shows it; the view never starts before the first item, however often
  // the line above is clicked.
  void KeepVisible() {
    selected = std::clamp(selected, 0, count() - 1);
    top = std::max(top, 0);
    if (selected < top) {
      top = selected;
    } else if (selected - top >= rows - 1) {
      top = selected - (rows - 1);
    }
    variable = static_cast<int16_t>(selected + 1);
  }

  // Lines past the last item are blank.
  std::string_view Line(int i) const {
    return top + i < count() ? std::string_view(items[static_cast<size_t>(top + i)]) : std::string_view();
  }

  int ThumbPercent() const { return count() == 1 ? 1 : selected * 100 / (count() - 1); }
};

int ItemCount(std::span<const std::string> items) {
  return static_cast<int>(std::find_if(items.begin(), items.end(), [](const std::string& s) { return s.empty(); }) -
                          items.begin());
}

Lists::Lists(services::Library& lib, const Settings& settings, Windows& windows)
    : lib_(lib), screen_(lib.screen), settings_(settings), windows_(windows) {}

int Lists::ListRun(int row, int col, int rows, int width, std::span<const std::string> items, int16_t& selection,
                   int dropDown, int run) {
  const int count = ItemCount(items);
  if (count == 0) return 0;
  View view{row, col, std::max(rows, 1), width, items.first(static_cast<size_t>(count)), selection - 1, 0, selection};
  if (run != 0) return RunView(view, dropDown);
  if (dropDown != 0) {
    DrawClosed(view);
  } else {
    Draw(view, settings_.ChoiceColour6);
  }
  return view.selected + 1;
}

int Lists::RunView(View& view, int dropDown) {
  const int entry = view.selected;
  if (dropDown != 0) {
    const bool opened = windows_.OpenWindow(view.row, view.col - 1, view.rows, view.width + 3, settings_.ChoiceColour4,
                                            0, DropDownShadow) != 0;
    lib_.mouse.MouseWaitRelease();
    if (!opened) {
      DrawClosed(view);
      return view.selected + 1;
    }
  }
  const int zonesBefore = lib_.mouse.ZoneCount();
  const RunZones zones = AddZones(view);
  do {
    Draw(view, settings_.ListColour);
    lib_.buttons.ScrollThumb(zones.track, view.ThumbPercent());
  } while (Act(view, zones, entry, lib_.input.WaitKey(-1)));

  if (dropDown != 0) {
    windows_.CloseWindow();
    DrawClosed(view);
  } else {
    Draw(view, settings_.ChoiceColour6);
  }
  // Only what was added: with the zone table nearly full some of the six may be missing.
  lib_.mouse.ZoneDrop(lib_.mouse.ZoneCount() - zonesBefore);
  return view.selected + 1;
}

// The scroll bar (its arrows give Up and Down), the lines, and the line
// above and the line below, which scroll the view with the selection.
Lists::RunZones Lists::AddZones(const View& view) {
  RunZones zones;
  zones.track = lib_.buttons.ScrollBar(view.row, view.col + view.width, std::max(view.rows - 2, 0), 0);
  zones.lines = lib_.mouse.ZoneAdd(view.row, view.col, view.rows, view.width, 0);
  lib_.mouse.ZoneAdd(view.row - 1, view.col, 1, view.width, services::KeyUp);
  lib_.mouse.ZoneAdd(view.row + view.rows, view.col, 1, view.width, services::KeyDown);
  return zones;
}

// Answers false when the key ends the run.
bool Lists::Act(View& view, const RunZones& zones, int entry, uint16_t key) {
  const int clicked = lib_.input.ZoneClicked();
  switch (key) {
    case services::KeyUp:
      --view.selected;
      if (clicked != 0) --view.top;
      return true;
    case services::KeyDown:
      ++view.selected;
      if (clicked != 0) ++view.top;
      return true;
    case services::KeyHome: view.selected = 0; return true;
    case services::KeyEnd: view.selected = view.count() - 1; return true;
    case services::KeyPgUp: view.selected -= view.rows; return true;
    case services::KeyPgDn: view.selected += view.rows; return true;
    case services::KeyEsc: view.selected = entry; return false;
    case 0: break;
    default: return false;
  }
  if (clicked == 0) return false;
  if (clicked == zones.lines) return PickLine(view);
  if (clicked != zones.track) return false;
  view.selected = lib_.buttons.ScrollPercent() * (view.count() - 1) / 100;
  return true;
}

// The bar goes to the clicked line; a double click also hands on Enter and ends the run.
bool Lists::PickLine(View& view) {
  view.selected = view.top + std::clamp(lib_.mouse.MousePos().row - view.row, 0, view.rows - 1);
  Draw(view, settings_.ListColour);
  if (lib_.input.DoubleClick() == 0) return true;
  lib_.mouse.MouseWaitRelease();
  lib_.keys.SetLastKey(services::KeyEnter);
  return false;
}

void Lists::Draw(View& view, uint8_t bar) {
  view.KeepVisible();
  for (int i = 0; i < view.rows; ++i) {
    screen_.PrintField(view.row + i, view.col, view.Line(i), 1, view.width, settings_.ChoiceColour4);
  }
  windows_.PaintRect(view.barRow(), view.col, 1, view.width, bar);
  screen_.Locate(view.barRow(), view.col);
}

void Lists::DrawClosed(View& view) {
  view.KeepVisible();
  screen_.PrintField(view.row, view.col, view.items[static_cast<size_t>(view.selected)], 1, view.width,
                     settings_.ChoiceColour6);
  screen_.PrintAt(view.row, view.col + view.width, std::string(1, static_cast<char>(DropDownArrow)),
                  settings_.ArrowColour);
}

}  // namespace toolkit
