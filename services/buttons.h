// Buttons and scroll bars: mouse-aware screen objects registered as zones of
// their own styles, and what the dispatcher runs for those styles while the
// left button is down: the press animation of both kinds of button and the
// dragging of a scroll bar's thumb.
#pragma once

#include <cstdint>
#include <string_view>

#include "services/mouse.h"
#include "services/screen.h"
#include "services/settings.h"

namespace services {

class Buttons {
 public:
  Buttons(Screen& screen, Mouse& mouse, const Settings& settings);

  // A push button with a drop shadow: the caption between two blanks. Answers
  // its zone, 0 if row is not positive or the caption is empty.
  int Button(int row, int col, std::string_view caption, uint16_t key);
  // A raised box of three rows around the caption. Answers its zone, 0 if row is not positive.
  int FrameButton(int row, int col, std::string_view caption, uint16_t key);

  // Arrows (plain zones with the cursor keys) around a track (a track zone
  // with key 0) of length cells. Answers the track's zone.
  int ScrollBar(int row, int col, int length, int horizontal);
  void ScrollThumb(int zone, int percent);
  int ScrollPercent() const { return percent_; }  // chosen by the last thumb drag

  // Run by the dispatcher on a click on a zone of these styles; true when the
  // zone's key is to be delivered.
  bool PressButton(int zone);
  bool PressFrameButton(int zone);
  void DragThumb(int zone);

 private:
  // The scroll-bar look, copied from the settings by ScrollBar.
  struct ScrollLook {
    uint8_t trackChar, hThumbChar, vThumbChar, trackAttr, arrowAttr;
  };
  static ScrollLook LookOf(const Settings& settings);
  using DrawPressed = void (Buttons::*)(const Zone& zone, bool pressed);
  bool Animate(const Zone& zone, int height, int width, DrawPressed draw);
  void PressedButton(const Zone& zone, bool pressed);
  void PressedFrameButton(const Zone& zone, bool pressed);
  void DrawTrack(const Zone& zone);

  Screen& screen_;
  Mouse& mouse_;
  const Settings& settings_;
  ScrollLook look_;
  uint8_t shadowAttr_ = 0;  // the right shadow cell's, while a push button is shown pressed
  int percent_ = 0;
};

}  // namespace services
