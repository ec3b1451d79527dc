// The fields of the BIOS data area, segment 0040h, at their documented
// offsets, and the bits of its shift state: the same on every PC.
#pragma once

#include <cstdint>

namespace pc {

namespace bda {
constexpr uint16_t Equipment = 0x10;        // int 11h word; bits 4-5 initial video mode
constexpr uint16_t ShiftFlags = 0x17;       // bit 0 right Shift .. bit 3 Alt, bit 7 insert state
constexpr uint16_t KeyboardHead = 0x1A;     // offset of the next key to read
constexpr uint16_t KeyboardTail = 0x1C;     // offset where the next key is stored
constexpr uint16_t KeyboardBuffer = 0x1E;   // the ring's slots, to 3Dh
constexpr uint16_t VideoMode = 0x49;
constexpr uint16_t Columns = 0x4A;
constexpr uint16_t PageSize = 0x4C;
constexpr uint16_t PageOffset = 0x4E;
constexpr uint16_t CursorPositions = 0x50;  // one word per page: column low, row high
constexpr uint16_t CursorShape = 0x60;      // end line low, start line high
constexpr uint16_t ActivePage = 0x62;
constexpr uint16_t ModeControl = 0x65;      // bit 5: attribute bit 7 blinks
constexpr uint16_t TickCount = 0x6C;        // dword, ticks since midnight
constexpr uint32_t TicksPerDay = 0x1800B0;  // where the tick count wraps to 0
constexpr uint16_t MidnightFlag = 0x70;
constexpr uint16_t KeyboardStart = 0x80;
constexpr uint16_t KeyboardEnd = 0x82;
constexpr uint16_t RowsMinusOne = 0x84;     // kept by EGA and VGA BIOSes only
constexpr uint16_t CharHeight = 0x85;
constexpr uint16_t EgaInfo = 0x87;          // bit 1: monochrome monitor
}  // namespace bda

namespace shift {
constexpr uint8_t RightShift = 0x01;
constexpr uint8_t LeftShift = 0x02;
constexpr uint8_t Ctrl = 0x04;
constexpr uint8_t Alt = 0x08;
constexpr uint8_t Modifiers = 0x0F;  // the held keys, as opposed to lock states
constexpr uint8_t Insert = 0x80;
}  // namespace shift

}  // namespace pc
