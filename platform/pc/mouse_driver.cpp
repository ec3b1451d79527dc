/*
 * Keeps the mouse state that programs query and a front-end drives, in units of eight to a text
 * cell. MoveTo and SetButton feed in position and buttons; Status, PressInfo and ReleaseInfo run
 * poll_ before they answer, so the front-end can supply news first. Position changes are held
 * within the current ranges by Clamp, except in RestoreState. generation_ rises with changes that
 * may need a redraw.
 */
#include "platform/pc/mouse_driver.h"

#include <algorithm>

namespace pc {

MouseDriver::MouseDriver(Bda& bda, bool installed, std::function<void()> poll)
    : bda_(bda), installed_(installed), poll_(std::move(poll)) {}

// The driver takes the text screen's size from the BIOS, 25 rows where the BIOS keeps none.
int MouseDriver::ScreenRows() const {
  const int rowsMinusOne = bda_.Byte(bda::RowsMinusOne);
  // A stored 49 means 50 rows; anything below 24, zero included, gives 25.
  return rowsMinusOne >= 24 ? rowsMinusOne + 1 : 25;
}

int16_t MouseDriver::Reset(uint16_t& buttonCount) {
  if (!installed_) {
    buttonCount = 0;
    return 0;
  }
  // At least one column keeps maxX_ from falling below minX_, which std::clamp does not allow.
  const int columns = std::max<int>(bda_.Word(bda::Columns), 1);
  const int rows = ScreenRows();
  showCount_ = -1;
  minX_ = 0;
  // 80 columns by 25 rows give ranges of 0-639 and 0-199, with the pointer starting at 320, 96.
  maxX_ = static_cast<int16_t>(columns * MouseUnitsPerCell - 1);
  minY_ = 0;
  maxY_ = static_cast<int16_t>(rows * MouseUnitsPerCell - 1);
  x_ = static_cast<int16_t>(columns / 2 * MouseUnitsPerCell);
  y_ = static_cast<int16_t>(rows / 2 * MouseUnitsPerCell);
  presses_ = {};
  releases_ = {};
  screenMask_ = 0x77FF;
  cursorMask_ = 0x7700;
  ++generation_;
  buttonCount = 2;
  return -1;
}

void MouseDriver::ShowPointer() {
  // The count stops at 0, but hides add up: after two hides from 0 it takes two shows to bring the
  // pointer back.
  if (!installed_ || showCount_ >= 0) return;
  ++showCount_;
  ++generation_;
}

void MouseDriver::HidePointer() {
  if (!installed_) return;
  --showCount_;
  ++generation_;
}

MouseStatus MouseDriver::Status() {
  if (!installed_) return {};
  poll_();
  ++stateReads_;
  return {buttons_, x_, y_};
}

void MouseDriver::SetPosition(int16_t x, int16_t y) {
  if (!installed_) return;
  x_ = x;
  y_ = y;
  Clamp();
}

ButtonRecord MouseDriver::TakeRecord(std::array<Record, 2>& records, uint16_t button) {
  if (!installed_ || button > 1) return {};
  poll_();
  ++stateReads_;
  Record& record = records[button];
  const ButtonRecord answer{buttons_, record.count, record.x, record.y};
  // Only the count is cleared, so a second query reports 0 with the last position still in place.
  record.count = 0;
  return answer;
}

ButtonRecord MouseDriver::PressInfo(uint16_t button) { return TakeRecord(presses_, button); }

ButtonRecord MouseDriver::ReleaseInfo(uint16_t button) { return TakeRecord(releases_, button); }

void MouseDriver::SetHorizontalRange(int16_t min, int16_t max) {
  if (!installed_) return;
  // Bounds given in reverse are swapped, and Clamp then pulls the pointer into the new range.
  minX_ = std::min(min, max);
  maxX_ = std::max(min, max);
  Clamp();
}

void MouseDriver::SetVerticalRange(int16_t min, int16_t max) {
  if (!installed_) return;
  minY_ = std::min(min, max);
  maxY_ = std::max(min, max);
  Clamp();
}

void MouseDriver::SetTextPointer(uint16_t type, uint16_t screenMask, uint16_t cursorMask) {
  if (!installed_ || type != 0) return;  // only the software text pointer is modelled
  screenMask_ = screenMask;
  cursorMask_ = cursorMask;
  ++generation_;
}

MouseState MouseDriver::SaveState() const {
  return {x_, y_, showCount_, minX_, maxX_, minY_, maxY_, screenMask_, cursorMask_};
}

// Held buttons and the press and release records are not part of the saved state, so they carry on
// unchanged.
void MouseDriver::RestoreState(const MouseState& state) {
  if (!installed_) return;
  x_ = state.x;
  y_ = state.y;
  showCount_ = state.showCount;
  minX_ = state.minX;
  maxX_ = state.maxX;
  minY_ = state.minY;
  maxY_ = state.maxY;
  screenMask_ = state.screenMask;
  cursorMask_ = state.cursorMask;
  ++generation_;
}

void MouseDriver::Clamp() {
  x_ = std::clamp(x_, minX_, maxX_);
  y_ = std::clamp(y_, minY_, maxY_);
  ++generation_;
}

void MouseDriver::MoveTo(int16_t x, int16_t y) {
  if (!installed_) return;
  x_ = x;
  y_ = y;
  Clamp();
}

void MouseDriver::SetButton(int button, bool down) {
  if (!installed_ || button < 0 || button > 1) return;
  const auto bit = static_cast<uint16_t>(1u << button);
  // A repeated report of the same state is dropped, so holding a button counts as one press.
  if (((buttons_ & bit) != 0) == down) return;
  Record& record = down ? presses_[static_cast<size_t>(button)] : releases_[static_cast<size_t>(button)];
  ++record.count;
  // The record takes the current position, so a front-end must move the pointer before reporting
  // the button.
  record.x = x_;
  record.y = y_;
  buttons_ = static_cast<uint16_t>(down ? buttons_ | bit : buttons_ & ~bit);
  ++generation_;
}

}  // namespace pc
