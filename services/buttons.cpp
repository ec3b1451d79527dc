/*
 * Draws push buttons, framed buttons and scroll bars as text cells and registers them as mouse
 * zones. The press and drag methods find a control again by its zone number and work out its cells
 * from the zone's position and size. Pressing shifts the cells already on the screen, so a button
 * must still stand as it was drawn. The scroll-bar look, the saved shadow attribute and the last
 * percentage are single members shared by all controls.
 */
#include "services/buttons.h"

#include <algorithm>

#include "services/keyboard.h"

namespace services {
namespace {

constexpr uint8_t ShadowRight = 0xDC;  // lower half block
constexpr uint8_t ShadowBelow = 0xDF;  // upper half block
constexpr uint8_t CornerTopLeft = 0xDA, CornerTopRight = 0xBF, CornerBottomLeft = 0xC0, CornerBottomRight = 0xD9;
constexpr uint8_t EdgeAcross = 0xC4, EdgeDown = 0xB3;

uint8_t Background(uint8_t attr) { return attr & 0xF0; }

// Black on the cell's background; light grey on black where the background is black.
uint8_t ShadowAttr(uint8_t under) { return Background(under) == 0 ? 0x07 : Background(under); }

// The foreground becomes 8 on the same background, so 0x1F gives 0x18; Background leaves the low
// nibble 0, so the sum cannot carry.
uint8_t DarkAttr(uint8_t attr) { return static_cast<uint8_t>(Background(attr) + 8); }

// The background colour with its intensity flipped, as the foreground.
uint8_t LightAttr(uint8_t attr) { return static_cast<uint8_t>(Background(attr) | ((attr >> 4) ^ 8)); }

// A track of one cell counts as horizontal whichever way its bar runs.
bool Vertical(const Zone& track) { return track.height != 1; }

}  // namespace

Buttons::Buttons(Screen& screen, Mouse& mouse, const Settings& settings)
    : screen_(screen),
      mouse_(mouse),
      settings_(settings),
      look_(LookOf(settings)) {}

Buttons::ScrollLook Buttons::LookOf(const Settings& settings) {
  return {settings.ScrollTrackChar, settings.ScrollHThumbChar, settings.ScrollVThumbChar, settings.ScrollTrackAttr,
          settings.ScrollArrowAttr};
}

int Buttons::Button(int row, int col, std::string_view caption, uint16_t key) {
  if (row <= 0 || caption.empty()) return 0;
  // One '^' takes no cell and a blank stands at each end: "^Save" gives 5 - 1 + 2 = 6.
  const int width = static_cast<int>(caption.size()) - (caption.find('^') != std::string_view::npos ? 1 : 0) + 2;
  const int zone = mouse_.ZoneAdd(row, col, 2, width, key, ZonePushButton);
  screen_.PutCell(row, col, ' ', settings_.ButtonAttr);
  screen_.PrintHot(row, col + 1, caption, settings_.ButtonAttr, settings_.ButtonHotAttr);
  screen_.PutCell(row, col + width - 1, ' ', settings_.ButtonAttr);
  // Read before the shadow covers this cell; the row below takes the same attribute.
  const uint8_t shadow = ShadowAttr(screen_.AttrAt(row, col + width));
  screen_.PutCell(row, col + width, ShadowRight, shadow);
  screen_.FillBox(row + 1, col + 1, 1, width, ShadowBelow, shadow);
  return zone;
}

int Buttons::FrameButton(int row, int col, std::string_view caption, uint16_t key) {
  if (row <= 0) return 0;
  const uint8_t attr = screen_.AttrAt(row, col);
  const uint8_t dark = DarkAttr(attr);
  const uint8_t light = LightAttr(attr);
  // Printed first because the width depends on the cells it took: 4 cells at col 10 give width 8
  // and right 17.
  const int width = screen_.PrintHot(row + 1, col + 2, caption, Background(attr), light).cells + 4;
  const int right = col + width - 1;
  screen_.PutCell(row, col, CornerTopLeft, light);
  screen_.FillBox(row, col + 1, 1, width - 2, EdgeAcross, light);
  screen_.PutCell(row, right, CornerTopRight, dark);
  screen_.PutCell(row + 1, right, EdgeDown, dark);
  screen_.PutCell(row + 2, right, CornerBottomRight, dark);
  screen_.PutCell(row + 1, col, EdgeDown, light);
  screen_.PutCell(row + 2, col, CornerBottomLeft, light);
  screen_.FillBox(row + 2, col + 1, 1, width - 2, EdgeAcross, dark);
  return mouse_.ZoneAdd(row, col, 3, width, key, ZoneFrameButton);
}

// Follows the pointer while the left button is down, showing the button
// pressed while the pointer is over it; true when it was let go there.
bool Buttons::Animate(const Zone& zone, int height, int width, DrawPressed draw) {
  auto show = [&](bool pressed) {
    // The pointer must be off the screen while cells change, or hiding it later could put back an
    // old cell.
    mouse_.MouseHide();
    (this->*draw)(zone, pressed);
    mouse_.MouseShow();
  };
  bool pressed = false;
  while (mouse_.MouseLeft() != 0) {
    const Cell at = mouse_.MousePos();
    const bool inside = at.row >= zone.row && at.row < zone.row + height && at.col >= zone.col && at.col < zone.col + width;
    // Drawn only on a change, because the drawing methods shift cells: a repeated pressed drawing
    // would shift the face again.
    if (inside != pressed) show(inside);
    pressed = inside;
  }
  // The last position seen while the button was down decides; if it was already up on entry,
  // nothing is drawn and the answer is false.
  if (pressed) show(false);
  return pressed;
}

bool Buttons::PressButton(int zone) {
  const Zone button = mouse_.zone(zone);
  return Animate(button, button.height, button.width, &Buttons::PressedButton);
}

// The face moves one cell right onto its shadow, which disappears; released, it moves back.
void Buttons::PressedButton(const Zone& zone, bool pressed) {
  const int row = zone.row, col = zone.col, width = zone.width;
  if (pressed) {
    // Saved before the shift covers the shadow cell, since the release draws it again.
    shadowAttr_ = screen_.AttrAt(row, col + width);
    screen_.ShiftCells(row, col, width, 1);
    // The vacated cell blends in with its left neighbour.
    screen_.PutCell(row, col, ' ', screen_.AttrAt(row, col - 1));
    screen_.FillBox(row + 1, col + 1, 1, width, ' ', 0);
  } else {
    screen_.ShiftCells(row, col + 1, width, -1);
    screen_.PutCell(row, col + width, ShadowRight, shadowAttr_);
    screen_.FillBox(row + 1, col + 1, 1, width, ShadowBelow, shadowAttr_);
  }
}

// The pointer counts as over a framed button up to one column past it.
bool Buttons::PressFrameButton(int zone) {
  const Zone button = mouse_.zone(zone);
  return Animate(button, 3, button.width + 1, &Buttons::PressedFrameButton);
}

// The box moves one cell right and loses its dark edges; released, it moves
// back and they are drawn again.
void Buttons::PressedFrameButton(const Zone& zone, bool pressed) {
  const int row = zone.row, col = zone.col, width = zone.width;
  if (pressed) {
    // Moving width - 1 cells covers the right edge and stays within the box's width: at col 10
    // with width 8, columns 10 to 16 go to 11 to 17.
    for (int r = row; r < row + 3; ++r) screen_.ShiftCells(r, col, width - 1, 1);
    screen_.FillBox(row, col, 3, 1, ' ', 0);
    // Starts at col + 2 to spare the bottom left corner, now at col + 1.
    screen_.FillBox(row + 2, col + 2, 1, width - 2, ' ', 0);
  } else {
    for (int r = row; r < row + 3; ++r) screen_.ShiftCells(r, col + 1, width - 1, -1);
    // Read after the shift back; until then this column holds the attribute 0 of the blanked
    // cells.
    const uint8_t dark = DarkAttr(screen_.AttrAt(row, col));
    const int right = col + width - 1;
    screen_.PutCell(row, right, CornerTopRight, dark);
    screen_.PutCell(row + 1, right, EdgeDown, dark);
    screen_.PutCell(row + 2, right, CornerBottomRight, dark);
    screen_.FillBox(row + 2, col + 1, 1, width - 2, EdgeAcross, dark);
  }
}

int Buttons::ScrollBar(int row, int col, int length, int horizontal) {
  // The thumb is drawn from this copy, so changed settings show only after a bar is drawn again.
  look_ = LookOf(settings_);
  const uint8_t arrow = look_.arrowAttr;
  int track = 0;
  if (horizontal != 0) {
    screen_.PutCell(row, col, settings_.ScrollLeftChar, arrow);
    mouse_.ZoneAdd(row, col, 1, 1, KeyLeft);
    screen_.FillBox(row, col + 1, 1, length, look_.trackChar, look_.trackAttr);
    // The dispatcher delivers this key 0 when a drag ends, and ScrollPercent then holds the chosen
    // position.
    track = mouse_.ZoneAdd(row, col + 1, 1, length, 0, ZoneTrack);
    screen_.PutCell(row, col + length + 1, settings_.ScrollRightChar, arrow);
    mouse_.ZoneAdd(row, col + length + 1, 1, 1, KeyRight);
  } else {
    screen_.PutCell(row, col, settings_.ScrollUpChar, arrow);
    mouse_.ZoneAdd(row, col, 1, 1, KeyUp);
    screen_.FillBox(row + 1, col, length, 1, look_.trackChar, look_.trackAttr);
    track = mouse_.ZoneAdd(row + 1, col, length, 1, 0, ZoneTrack);
    screen_.PutCell(row + length + 1, col, settings_.ScrollDownChar, arrow);
    mouse_.ZoneAdd(row + length + 1, col, 1, 1, KeyDown);
  }
  return track;
}

void Buttons::DrawTrack(const Zone& zone) {
  screen_.FillBox(zone.row, zone.col, zone.height, zone.width, look_.trackChar, look_.trackAttr);
}

void Buttons::ScrollThumb(int zone, int percent) {
  const Zone track = mouse_.zone(zone);
  // With no cells the offset below would be -1, one cell before the track.
  if (track.height == 0 || track.width == 0) return;
  // Repainting the whole track removes the old thumb, whose position is not stored.
  DrawTrack(track);
  percent = std::clamp(percent, 0, 100);
  if (Vertical(track)) {
    // For 10 cells, 50 percent gives offset 5; 100 percent gives 10, held to 9, the last cell.
    const int offset = std::min(track.height * percent / 100, track.height - 1);
    screen_.PutCell(track.row + offset, track.col, look_.vThumbChar, look_.arrowAttr);
  } else {
    const int offset = std::min(track.width * percent / 100, track.width - 1);
    screen_.PutCell(track.row, track.col + offset, look_.hThumbChar, look_.arrowAttr);
  }
}

// While the button is held the pointer, confined to the track, is the thumb.
void Buttons::DragThumb(int zone) {
  const Zone track = mouse_.zone(zone);
  mouse_.MouseHide();
  DrawTrack(track);
  mouse_.MouseRange(track.row, track.col, track.height, track.width);
  mouse_.PointerLooksLike(Vertical(track) ? look_.vThumbChar : look_.hThumbChar);
  mouse_.MouseShow();
  while (mouse_.MouseLeft() != 0) {
  }
  mouse_.MouseHide();
  mouse_.PointerNormal();
  // Read while the range still confines the pointer, so the cell lies on the track.
  const Cell at = mouse_.MousePos();
  mouse_.MouseWholeScreen();
  const int first = Vertical(track) ? track.row : track.col;
  const int cells = Vertical(track) ? track.height : track.width;
  const int offset = (Vertical(track) ? at.row : at.col) - first;
  // The ends give exactly 0 and 100, the rest is scaled over cells - 1 steps: offset 4 of 10 cells
  // gives 400 / 9 = 44. Testing the ends first also keeps a one-cell track from dividing by 0.
  percent_ = offset <= 0 ? 0 : offset >= cells - 1 ? 100 : offset * 100 / (cells - 1);
  ScrollThumb(zone, percent_);
}

}  // namespace services
