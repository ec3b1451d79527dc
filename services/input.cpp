#include "services/input.h"

#include <algorithm>
#include <array>
#include <utility>

namespace services {
namespace {

// Auto-repeat, in ticks: a held key is forgotten after this long without a
// delivery; the first repeat comes after more than FirstRepeat ticks, later
// ones after more than LaterRepeat.
constexpr uint32_t RepeatMemory = 5;
constexpr uint32_t FirstRepeat = 4;
constexpr uint32_t LaterRepeat = 0;
constexpr uint32_t ReleasedSetBack = 20;
constexpr uint32_t LongestClick = 1;

}  // namespace

Input::Input(Screen& screen, Keys& keys, Mouse& mouse, Buttons& buttons, const Settings& settings)
    : screen_(screen), keys_(keys), mouse_(mouse), buttons_(buttons), settings_(settings) {}

uint32_t Input::Ticks() { return screen_.machine().timer().Ticks(); }

// The counter starts again from 0 at midnight.
uint32_t Input::TicksSince(uint32_t start) {
  return (Ticks() + pc::Timer::TicksPerDay - start) % pc::Timer::TicksPerDay;
}

uint16_t Input::WaitKey(int zones) {
  while (MouseCheck(zones) == 0) {
  }
  return NormalKey(keys_.GetKey());
}

int Input::MouseCheck(int zones) {
  const int answer = Dispatch(zones);
  zoneClicked_ = dispatched_;
  clickStill_ = still_;
  return answer;
}

int Input::Dispatch(int zones) {
  dispatched_ = 0;
  pastKeyTest_ = false;
  if (keys_.KeyReady() != 0) {
    mouse_.MouseHide();
    return -1;
  }
  pastKeyTest_ = true;
  callStart_ = Ticks();
  if (!mouse_.present()) return 0;
  mouse_.MouseShow();
  const int count = mouse_.ZoneCount();
  const int n = zones == 0 || zones == -1 ? count : std::min(zones, count);
  if (n <= 0) return 0;
  const bool pressLeft = std::exchange(pressLeft_, false);
  if (mouse_.MouseLeft() == 0) return 0;
  const Cell at = mouse_.MousePos();
  const ClickInfo press = mouse_.MouseClickPos();
  // Pressed since the last look, the button is no longer held from before.
  const bool newPress = press.count > 0 || pressLeft;
  still_ = at == Cell{press.row, press.col} ? -1 : 0;
  const int number = mouse_.ZoneAt(at.row, at.col, n);
  if (number == 0) return 0;
  // The pointer may have moved on while the zones were searched.
  const Zone zone = mouse_.zone(number);
  const Cell now = mouse_.MousePos();
  if (!zone.Contains(now.row, now.col)) return 0;
  dispatched_ = number;
  dispatchCell_ = now;
  switch (zone.style) {
    case ZoneTrack: buttons_.DragThumb(number); return Deliver(zone.key);
    case ZonePushButton: return buttons_.PressButton(number) ? Deliver(zone.key) : 0;
    case ZoneFrameButton: return buttons_.PressFrameButton(number) ? Deliver(zone.key) : 0;
    default: return Repeat(zone.key, newPress) ? Deliver(zone.key) : 0;
  }
}

// A held button on a plain zone: its key at once, again after about five
// ticks, then once a tick. Let go during a wait, it gives nothing more; a
// new press, however soon, is a click of its own.
bool Input::Repeat(uint16_t key, bool newPress) {
  if (newPress || TicksSince(lastDelivery_) > RepeatMemory) {
    lastKey_.reset();
    repeats_ = 0;
  }
  if (lastKey_ != key) return true;
  ++repeats_;
  const uint32_t start = Ticks();
  const uint32_t wait = repeats_ == 1 ? FirstRepeat : LaterRepeat;
  while (mouse_.MouseLeft() != 0) {
    if (TicksSince(start) > wait) return true;
  }
  repeats_ = 0;
  lastKey_.reset();
  lastDelivery_ = (lastDelivery_ + pc::Timer::TicksPerDay - ReleasedSetBack) % pc::Timer::TicksPerDay;
  return false;
}

int Input::Deliver(uint16_t key) {
  lastDelivery_ = Ticks();
  lastKey_ = key;
  const std::array<uint16_t, 1> keys = {key};
  keys_.StuffKeys(keys);
  mouse_.MouseHide();
  return -1;
}

int Input::DoubleClick() {
  if (!pastKeyTest_) return 0;
  mouse_.MouseShow();
  const int answer = SecondPress() ? -1 : 0;
  mouse_.MouseHide();
  return answer;
}

// The first click must be let go quickly and where it was dispatched; the
// second press must come on that cell within DblClickTicks of the
// dispatching MouseCheck. A press anywhere else, or later, is a click of its
// own: it is left for the next MouseCheck.
bool Input::SecondPress() {
  const uint32_t start = Ticks();
  while (mouse_.MouseLeft() != 0) {
    if (mouse_.MousePos() != dispatchCell_ || TicksSince(start) > LongestClick) return false;
  }
  for (;;) {
    // A second press that came and went between two looks counts as well.
    const bool pressed = mouse_.MouseLeft() != 0 || mouse_.MouseClickPos().count > 0;
    if (static_cast<int64_t>(TicksSince(callStart_)) > settings_.DblClickTicks) {
      pressLeft_ = pressed;
      return false;
    }
    if (pressed) {
      const ClickInfo press = mouse_.MouseClickPos();
      pressLeft_ = Cell{press.row, press.col} != dispatchCell_;
      return !pressLeft_;
    }
  }
}

}  // namespace services
