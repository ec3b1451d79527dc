/*
 * Wraps the mouse driver in 1-based text cells and keeps the table of clickable zones. Start comes
 * first: it finds the driver, and without one the pointer and button methods do nothing or answer
 * zeros. Zones are numbered from 1 in the order they were added, and searches run from the newest
 * back, so a later zone lies on top of an earlier one.
 */
#include "services/mouse.h"

#include <algorithm>

namespace services {
namespace {

constexpr int CellUnits = pc::MouseUnitsPerCell;
constexpr uint16_t SoftwarePointer = 0;

int16_t Units(int cells) { return static_cast<int16_t>(cells * CellUnits); }
uint8_t High(uint16_t word) { return static_cast<uint8_t>(word >> 8); }
uint8_t Low(uint16_t word) { return static_cast<uint8_t>(word); }

}  // namespace

Mouse::Mouse(Screen& screen, StringSpace& strings)
    : screen_(screen), strings_(strings), driver_(screen.machine().mouse()) {}

Cell Mouse::CellOf(int16_t x, int16_t y) { return {y / CellUnits + 1, x / CellUnits + 1}; }

// Colour screens keep the character and flip the colours; in mode 7 the
// blink bit is cleared as well.
Mouse::Masks Mouse::NormalMasks() const {
  // The driver ANDs the cell with the first mask and XORs it with the second: on colour screens
  // attribute 0x1F becomes 0xE8, in mode 7 0x07 becomes 0x70.
  return screen_.monochrome() ? Masks{0x7FFF, 0x7700} : Masks{0xFFFF, 0xF700};
}

void Mouse::Start() {
  tableBlock_ = StrAlloc(strings_, TableBytes);
  zones_ = {};
  uint16_t buttons = 0;
  if (driver_.Reset(buttons) == 0) return;
  // Set before the calls below, which return at once while it is false.
  present_ = true;
  const VideoStateInfo state = screen_.VideoState();
  maxX_ = Units(state.columns - 1);
  maxY_ = Units(state.rows - 1);
  MouseWholeScreen();
  count_ = 0;
  PointerNormal();
  driver_.SetPosition(0, 0);
  shown_ = false;  // the reset hid the pointer
}

void Mouse::MouseShow() {
  // Only changes reach the driver, so calls need not be paired: after two hides, one show is
  // enough.
  if (!present_ || shown_) return;
  driver_.ShowPointer();
  shown_ = true;
}

void Mouse::MouseHide() {
  if (!present_ || !shown_) return;
  driver_.HidePointer();
  shown_ = false;
}

Cell Mouse::MousePos() {
  if (!present_) return {};
  const pc::MouseStatus status = driver_.Status();
  return CellOf(status.x, status.y);
}

int Mouse::Pressed(uint16_t button) {
  if (!present_) return 0;
  const pc::ButtonRecord press = driver_.PressInfo(button);
  const Cell cell = CellOf(press.x, press.y);
  // Replaced by each query of either button, so MouseClickPos has to be read before the other
  // button is asked about.
  lastPress_ = {cell.row, cell.col, press.count};
  return (press.buttons & (1u << button)) != 0 ? -1 : 0;
}

int Mouse::MouseLeft() { return Pressed(0); }

int Mouse::MouseRight() { return Pressed(1); }

ClickInfo Mouse::MouseClickPos() const { return present_ ? lastPress_ : ClickInfo{}; }

void Mouse::MouseWaitRelease() {
  if (!present_) return;
  for (;;) {
    uint16_t down = 0;
    for (uint16_t button = 0; button < 2; ++button) {
      // Asking the driver also clears its press and release counts, so clicks made before or
      // during the wait are not reported later.
      down |= driver_.PressInfo(button).buttons;
      down |= driver_.ReleaseInfo(button).buttons;
    }
    if (down == 0) return;
  }
}

void Mouse::MouseRange(int row, int col, int height, int width) {
  if (!present_) return;
  // Limits are inclusive: col 21 with width 10 runs from cell offset 20 to 29.
  driver_.SetHorizontalRange(Units(col - 1), Units(col - 1 + width - 1));
  driver_.SetVerticalRange(Units(row - 1), Units(row - 1 + height - 1));
}

void Mouse::MouseWholeScreen() {
  if (!present_) return;
  driver_.SetHorizontalRange(0, maxX_);
  driver_.SetVerticalRange(0, maxY_);
}

void Mouse::PointerLooksLike(uint8_t ch) {
  if (!present_) return;
  const Masks normal = NormalMasks();
  // Clearing the low byte of the screen mask blanks the character, so the XOR puts ch itself
  // there; the colours still flip.
  driver_.SetTextPointer(SoftwarePointer, normal.screen & 0xFF00, static_cast<uint16_t>((normal.cursor & 0xFF00) | ch));
}

void Mouse::PointerNormal() {
  if (!present_) return;
  const Masks normal = NormalMasks();
  driver_.SetTextPointer(SoftwarePointer, normal.screen, normal.cursor);
}

int Mouse::ZoneAdd(int row, int col, int height, int width, uint16_t key, uint8_t style) {
  // Without its block from the string space there is no table to add to.
  if (count_ >= MaxZones || tableBlock_.empty()) return 0;
  zones_[static_cast<size_t>(count_)] = {static_cast<uint8_t>(col), static_cast<uint8_t>(row),
                                         static_cast<uint8_t>(width), static_cast<uint8_t>(height), key, style, 0};
  return ++count_;
}

// Dropping more zones than there are empties the table rather than wrapping the count.
void Mouse::ZoneDrop(int n) { count_ -= std::clamp(n, 0, count_); }

// Checked against the table size, not count_: a dropped zone stays readable until ZoneAdd reuses
// its slot.
Zone Mouse::zone(int n) const { return n >= 1 && n <= MaxZones ? zones_[static_cast<size_t>(n - 1)] : Zone{}; }

uint16_t Mouse::ZonePos(int n, uint16_t offset) const {
  const Zone z = zone(n);
  // Row and column are added as separate bytes that wrap, so 0xFF moves back by one: row 5, col 10
  // with offset 0xFF02 gives 0x040C.
  return static_cast<uint16_t>(static_cast<uint8_t>(z.row + High(offset)) << 8 | static_cast<uint8_t>(z.col + Low(offset)));
}

void Mouse::ZoneMove(int row, int col, int height, int width, uint16_t offset, int first) {
  for (int n = std::max(first, 1); n <= count_; ++n) {
    Zone& z = zones_[static_cast<size_t>(n - 1)];
    // Only the zone's top left cell decides whether it moves.
    if (z.row < row || z.row > row + height || z.col < col || z.col > col + width) continue;
    z.row = static_cast<uint8_t>(z.row + High(offset));
    z.col = static_cast<uint8_t>(z.col + Low(offset));
  }
}

void Mouse::ZoneDisable(int n, int flag) {
  // Only the lowest bit counts, so 1 and -1 both disable.
  if (n >= 1 && n <= MaxZones) zones_[static_cast<size_t>(n - 1)].disabled = static_cast<uint8_t>(flag & 1);
}

// Unlike ZoneAt, this also answers for a disabled zone.
int Mouse::ZoneHit(int row, int col, int n) const { return present_ && zone(n).Contains(row, col) ? -1 : 0; }

int Mouse::ZoneAt(int row, int col, int n) const {
  // With 5 zones and n = 2 the oldest one tried is 5 - 2 + 1 = 4.
  const int oldest = count_ - std::min(n, count_) + 1;
  for (int number = count_; number >= oldest; --number) {
    const Zone& z = zones_[static_cast<size_t>(number - 1)];
    if (z.disabled == 0 && z.Contains(row, col)) return number;
  }
  return 0;
}

}  // namespace services
