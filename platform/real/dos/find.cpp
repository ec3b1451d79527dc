#include "platform/dos/find.h"

#include <algorithm>

#include "platform/real/dos/calls.h"

namespace dos {
namespace {

using calls::Dos;
using calls::ErrorOf;

// The disk transfer area DOS fills: the search's state, then the entry.
struct AreaLayout {
  static constexpr size_t Attributes = 0x15, Time = 0x16, Date = 0x18, Size = 0x1A, Name = 0x1E;
  static constexpr size_t NameBytes = 13;
};

uint8_t* CurrentArea() {
  const real::Registers answer = Dos({.ax = 0x2F00});
  return real::Memory(real::Linear(answer.es, answer.bx));
}

uint16_t WordAt(const uint8_t* bytes) { return static_cast<uint16_t>(bytes[0] | bytes[1] << 8); }

// What a successful call left in the area.
void TakeFound(DiskTransferArea& area) {
  const uint8_t* bytes = CurrentArea();
  std::copy_n(bytes, area.search.size(), area.search.begin());
  area.found.attributes = bytes[AreaLayout::Attributes];
  area.found.stamp = {WordAt(bytes + AreaLayout::Date), WordAt(bytes + AreaLayout::Time)};
  area.found.size = WordAt(bytes + AreaLayout::Size) | uint32_t{WordAt(bytes + AreaLayout::Size + 2)} << 16;
  const auto* name = reinterpret_cast<const char*>(bytes + AreaLayout::Name);
  area.found.name.assign(name, calls::LengthUpTo(name, AreaLayout::NameBytes));
}

}  // namespace

DosError FindFirst(DiskTransferArea& area, std::string_view pattern, uint8_t mask) {
  const DosError error = ErrorOf(Dos(calls::WithPath({.ax = 0x4E00, .cx = mask}, pattern)));
  if (error == DosError::None) TakeFound(area);
  return error;
}

// DOS goes on from the state in the current area: the search's own is put back first.
DosError FindNext(DiskTransferArea& area) {
  std::copy(area.search.begin(), area.search.end(), CurrentArea());
  const DosError error = ErrorOf(Dos({.ax = 0x4F00}));
  if (error == DosError::None) TakeFound(area);
  return error;
}

}  // namespace dos
