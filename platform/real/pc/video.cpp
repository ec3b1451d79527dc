#include "platform/pc/video.h"

namespace pc {
namespace {

constexpr uint8_t VideoInterrupt = 0x10;
constexpr uint16_t ColourModeControl = 0x3D8, MonoModeControl = 0x3B8;

real::Registers Call(real::Registers registers) {
  real::Interrupt(VideoInterrupt, registers);
  return registers;
}

}  // namespace

void Video::SetCursorShape(uint8_t startLine, uint8_t endLine) {
  Call({.ax = 0x0100, .cx = real::Word(startLine, endLine)});
}

void Video::SetCursorPosition(uint8_t page, uint8_t row, uint8_t col) {
  Call({.ax = 0x0200, .bx = real::Word(page, 0), .dx = real::Word(row, col)});
}

CursorState Video::CursorPosition(uint8_t page) const {
  const real::Registers answer = Call({.ax = 0x0300, .bx = real::Word(page, 0)});
  return {real::High(answer.dx), real::Low(answer.dx), real::High(answer.cx), real::Low(answer.cx)};
}

void Video::ScrollUp(uint8_t lines, uint8_t attr, uint8_t top, uint8_t left, uint8_t bottom, uint8_t right) {
  Call({.ax = real::Word(0x06, lines), .bx = real::Word(attr, 0), .cx = real::Word(top, left),
        .dx = real::Word(bottom, right)});
}

uint8_t Video::CurrentMode() const { return real::Low(Call({.ax = 0x0F00}).ax); }

// The EGA and VGA BIOSes switch blinking; on a CGA or MDA the program
// writes the mode control register, keeping the BIOS's copy of it.
void Video::SetBlink(bool blink) {
  if (ReadEgaInformation({}).bl != EgaInformation{}.bl) {
    Call({.ax = 0x1003, .bx = blink ? uint16_t{1} : uint16_t{0}});
    return;
  }
  const uint8_t control = bda_.Byte(bda::ModeControl);
  const auto changed = static_cast<uint8_t>(blink ? control | BlinkBit : control & ~BlinkBit);
  bda_.SetByte(bda::ModeControl, changed);
  real::OutPort(CurrentMode() == MonoMode ? MonoModeControl : ColourModeControl, changed);
}

DisplayCombination Video::ReadDisplayCombination() const {
  const real::Registers answer = Call({.ax = 0x1A00});
  return {real::Low(answer.ax), real::Low(answer.bx), real::High(answer.bx)};
}

EgaInformation Video::ReadEgaInformation(EgaInformation registers) const {
  const real::Registers answer = Call({.ax = 0x1200, .bx = real::Word(registers.bh, registers.bl),
                                       .cx = real::Word(registers.ch, registers.cl)});
  return {real::High(answer.bx), real::Low(answer.bx), real::High(answer.cx), real::Low(answer.cx)};
}

uint16_t Video::EquipmentWord() const {
  real::Registers registers;
  real::Interrupt(0x11, registers);
  return registers.ax;
}

// The rows from the BIOS data area where an EGA or VGA BIOS keeps them,
// else the 25 of a CGA or MDA.
DisplayState Video::Display() const {
  DisplayState state = DisplayOf(CurrentMode(), bda_.Byte(bda::ModeControl), CursorPosition(bda_.Byte(bda::ActivePage)));
  state.start = bda_.Word(bda::PageOffset);
  const uint8_t rowsMinusOne = bda_.Byte(bda::RowsMinusOne);
  state.rows = rowsMinusOne != 0 ? rowsMinusOne + 1 : 25;
  state.columns = bda_.Word(bda::Columns);
  return state;
}

}  // namespace pc
