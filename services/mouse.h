// The mouse and its zones: a thin layer over the mouse driver (pointer shown
// or hidden without nesting, positions in text cells, buttons and their press
// records, ranges, the text pointer's look), and the table of rectangles
// whose clicks the dispatcher turns into keys.
#pragma once

#include <array>
#include <cstdint>

#include "services/screen.h"
#include "services/strings.h"

namespace services {

struct Cell {
  int row = 0, col = 0;
  bool operator==(const Cell&) const = default;
};

struct ClickInfo {
  int row = 0, col = 0;
  int count = 0;  // presses since the record before
};

enum ZoneStyle : uint8_t { ZonePlain = 0, ZoneTrack = 1, ZonePushButton = 2, ZoneFrameButton = 3 };

// One zone as the table holds it, in bytes, so moves wrap as they do there.
struct Zone {
  uint8_t col = 0, row = 0, width = 0, height = 0;
  uint16_t key = 0;  // delivered for a click; 0 is allowed
  uint8_t style = ZonePlain;
  uint8_t disabled = 0;
  bool Contains(int r, int c) const { return r >= row && r < row + height && c >= col && c < col + width; }
};

class Mouse {
 public:
  static constexpr int MaxZones = 100;
  static constexpr size_t TableBytes = MaxZones * 8;

  Mouse(Screen& screen, StringSpace& strings);

  // The start-up: the zone table's block from the string space, then the
  // driver, if there is one, reset to the whole screen with the pointer hidden.
  void Start();
  bool present() const { return present_; }

  void MouseShow();
  void MouseHide();
  Cell MousePos();   // the pointer's cell; 0, 0 without a mouse
  int MouseLeft();   // -1 while the left button is down; records its last press
  int MouseRight();  // likewise for the right button
  ClickInfo MouseClickPos() const;  // the cell and count of the last recorded press
  int MouseClickRow() const { return MouseClickPos().row; }
  void MouseWaitRelease();  // returns when no button is down, with the driver's records emptied
  void MouseRange(int row, int col, int height, int width);
  void MouseWholeScreen();  // the range of the start-up again

  // The pointer drawn as ch on the cell's own colours, and back to normal.
  void PointerLooksLike(uint8_t ch);
  void PointerNormal();

  // Zones are numbered from 1 in creation order; 0 answers "none".
  int ZoneAdd(int row, int col, int height, int width, uint16_t key, uint8_t style = ZonePlain);
  void ZoneDrop(int n);
  int ZoneCount() const { return count_; }
  uint16_t ZonePos(int n, uint16_t offset) const;
  void ZoneMove(int row, int col, int height, int width, uint16_t offset, int first);
  void ZoneDisable(int n, int flag);
  int ZoneHit(int row, int col, int n) const;
  // The newest of the n newest zones that is enabled and holds the cell; 0 if none.
  int ZoneAt(int row, int col, int n) const;
  Zone zone(int n) const;  // an empty zone outside 1-100

 private:
  struct Masks {
    uint16_t screen, cursor;
  };
  Masks NormalMasks() const;
  int Pressed(uint16_t button);  // -1 while the button is down; records its last press
  static Cell CellOf(int16_t x, int16_t y);

  Screen& screen_;
  StringSpace& strings_;
  pc::MouseDriver& driver_;
  DynString tableBlock_;  // what the zone table costs the string space
  std::array<Zone, MaxZones> zones_{};
  int count_ = 0;
  bool present_ = false;
  bool shown_ = false;
  int16_t maxX_ = 0, maxY_ = 0;  // the whole screen, in driver units
  ClickInfo lastPress_;
};

}  // namespace services
