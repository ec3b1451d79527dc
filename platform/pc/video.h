// The display adapter: text video memory at B800h and B000h, and the subset
// of the video BIOS (interrupt 10h) and equipment word (interrupt 11h) that
// programs use. Graphics modes can be set, but their pixels are not modelled.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pc/bda.h"
#include "platform/pc/speaker.h"
#include "platform/pc/video_records.h"

namespace pc {

enum class Adapter { Vga, Ega, Cga, Mda };

std::optional<Adapter> AdapterFromName(std::string_view name);  // "vga", "ega", "cga", "mda"
bool AdapterHasRows(Adapter adapter, int rows);                 // 25 on all; 43 from EGA; 28, 50 on VGA

// What a front-end shows for a graphics mode: a blank screen with this
// notice centred on its middle row.
std::string GraphicsNotice(uint8_t mode);

class Video {
 public:
  static constexpr size_t SegmentBytes = 0x8000;

  Video(Bda& bda, Speaker& speaker, Adapter adapter, int rows);

  // Power-on self test: the adapter's text mode, cleared, and its BDA fields.
  void PowerOn();

  Adapter adapter() const { return adapter_; }

  // Video memory. Offsets wrap within the segment's 32 KiB.
  // Inline: window drawing goes through them a cell at a time.
  uint8_t Read(uint16_t segment, uint16_t offset) const {
    const Segment& memory = SegmentMemory(segment);
    if (memory.bytes.empty()) return !memory.blank ? 0 : offset % 2 == 0 ? BlankCharacter : BlankAttribute;
    return memory.bytes[offset % SegmentBytes];
  }
  void Write(uint16_t segment, uint16_t offset, uint8_t value) {
    Segment& memory = SegmentMemory(segment);
    if (memory.bytes.empty()) Make(memory);
    memory.bytes[offset % SegmentBytes] = value;
    ++generation_;
  }
  // Counts writes to video memory, so observers can tell the screen changed.
  uint64_t Generation() const { return generation_; }

  // Interrupt 10h.
  // 00h: 3 or 7, or the graphics modes 4, 6 (CGA on), 0Dh, 0Eh, 10h (EGA
  // on), 12h, 13h (VGA), as the adapter allows.
  bool SetMode(uint8_t mode);
  void SetCursorShape(uint8_t startLine, uint8_t endLine);         // 01h
  void SetCursorPosition(uint8_t page, uint8_t row, uint8_t col);  // 02h
  CursorState CursorPosition(uint8_t page) const;                  // 03h
  void SelectPage(uint8_t page);                                   // 05h
  void ScrollUp(uint8_t lines, uint8_t attr, uint8_t top, uint8_t left, uint8_t bottom, uint8_t right);  // 06h, 0 clears
  void WriteCharacter(uint8_t page, uint8_t ch, uint16_t count);  // 0Ah: at the cursor, attributes kept
  void Teletype(uint8_t ch);                                       // 0Eh on the active page
  uint8_t CurrentMode() const;                                     // 0Fh
  void SetBlink(bool blink);                                       // 10h/03h
  DisplayCombination ReadDisplayCombination() const;               // 1Ah/00h
  EgaInformation ReadEgaInformation(EgaInformation registers) const;  // 12h, BL=10h
  uint16_t EquipmentWord() const;                                  // interrupt 11h

  DisplayState Display() const;
  // The cell a front-end shows, 0-based: attribute high, character low.
  uint16_t ShownCell(const DisplayState& display, int row, int col) const;

 private:
  // A segment's memory is made at its first write; until then it reads as
  // blank cells after a text mode set cleared it, else as zeros.
  struct Segment {
    std::vector<uint8_t> bytes;
    bool blank = false;
  };
  // What a text mode set leaves in every cell.
  static constexpr uint8_t BlankCharacter = ' ';
  static constexpr uint8_t BlankAttribute = 0x07;
  Segment& SegmentMemory(uint16_t segment) { return segment == MonoSegment ? mono_ : colour_; }
  const Segment& SegmentMemory(uint16_t segment) const { return segment == MonoSegment ? mono_ : colour_; }
  static void Make(Segment& memory);
  bool SetGraphicsMode(uint8_t mode);
  uint16_t TextSegment() const;
  uint16_t PageStart(uint8_t page) const;
  int TextRows() const;
  int TextColumns() const;
  void WriteCell(uint8_t page, int row, int col, uint8_t ch, uint8_t attr);

  Bda& bda_;
  Speaker& speaker_;
  Adapter adapter_;
  int rows_;  // the rows the adapter's font gives in text mode
  Segment colour_;
  Segment mono_;
  uint16_t displayStart_ = 0;
  uint64_t generation_ = 0;
};

}  // namespace pc
