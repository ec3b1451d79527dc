// The display adapter of the real PC: text video memory at B800h and B000h,
// read and written in place, and the video BIOS (interrupt 10h) for the
// mode, the cursor and blinking.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/pc/bda.h"
#include "platform/pc/video_records.h"
#include "platform/real/realmode.h"

namespace pc {

// Each call as the model's (platform/pc/video.h); where the real PC
// departs, it says so here.
class Video {
 public:
  static constexpr size_t SegmentBytes = 0x8000;

  explicit Video(Bda& bda) : bda_(bda) {}

  // Inline: window drawing goes through them a cell at a time.
  uint8_t Read(uint16_t segment, uint16_t offset) const { return Memory(segment)[offset % SegmentBytes]; }
  void Write(uint16_t segment, uint16_t offset, uint8_t value) { Memory(segment)[offset % SegmentBytes] = value; }

  void SetCursorShape(uint8_t startLine, uint8_t endLine);
  void SetCursorPosition(uint8_t page, uint8_t row, uint8_t col);
  CursorState CursorPosition(uint8_t page) const;
  void ScrollUp(uint8_t lines, uint8_t attr, uint8_t top, uint8_t left, uint8_t bottom, uint8_t right);
  uint8_t CurrentMode() const;
  // 10h/03h on an EGA or VGA; the mode control port on a CGA or MDA.
  void SetBlink(bool blink);
  DisplayCombination ReadDisplayCombination() const;
  EgaInformation ReadEgaInformation(EgaInformation registers) const;
  uint16_t EquipmentWord() const;
  DisplayState Display() const;

 private:
  uint8_t* Memory(uint16_t segment) const {
    return segment == MonoSegment ? real::Memory(real::Linear(MonoSegment, 0))
                                  : real::Memory(real::Linear(ColourSegment, 0));
  }

  Bda& bda_;
};

}  // namespace pc
