/*
 * Builds words and dwords from single bytes, low byte first, so that wider accesses also wrap at
 * the area's end: a word at FFh has its high byte at 00h.
 */
#include "platform/pc/bda.h"

namespace pc {

uint16_t Bda::Word(uint16_t offset) const {
  return static_cast<uint16_t>(Byte(offset) | Byte(static_cast<uint16_t>(offset + 1)) << 8);
}

void Bda::SetWord(uint16_t offset, uint16_t value) {
  SetByte(offset, static_cast<uint8_t>(value));
  SetByte(static_cast<uint16_t>(offset + 1), static_cast<uint8_t>(value >> 8));
}

uint32_t Bda::Dword(uint16_t offset) const {
  return Word(offset) | static_cast<uint32_t>(Word(static_cast<uint16_t>(offset + 2))) << 16;
}

void Bda::SetDword(uint16_t offset, uint32_t value) {
  SetWord(offset, static_cast<uint16_t>(value));
  SetWord(static_cast<uint16_t>(offset + 2), static_cast<uint16_t>(value >> 16));
}

}  // namespace pc
