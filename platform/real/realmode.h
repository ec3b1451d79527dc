// The real PC as the 32-bit code sees it under the resident kernel
// (host/dos): software interrupts issued in real mode, conventional memory
// by linear address, the processor's ports, and the kernel's pop-up
// services. The 32-bit code runs in protected mode in an XMS block above
// 1 MB, on descriptors based at that block; every call below that needs
// real mode switches there and back.
//
// Changes to this interface are listed at its end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace real {

// ---- Software interrupts ----------------------------------------------------

// The registers a real-mode software interrupt is issued with, and its
// answer. Segment registers are segments (DS:DX = segment DS, offset DX).
struct Registers {
  uint16_t ax = 0, bx = 0, cx = 0, dx = 0, si = 0, di = 0, bp = 0;
  uint16_t ds = 0, es = 0;
  uint16_t flags = 0;  // as the interrupt left them: bit 0 carry, bit 6 zero

  bool carry() const { return (flags & 0x0001) != 0; }
  bool zero() const { return (flags & 0x0040) != 0; }
};

constexpr uint16_t Word(uint8_t high, uint8_t low) { return static_cast<uint16_t>(high << 8 | low); }
constexpr uint8_t High(uint16_t word) { return static_cast<uint8_t>(word >> 8); }
constexpr uint8_t Low(uint16_t word) { return static_cast<uint8_t>(word); }

// Issues INT number in real mode with the registers, interrupts enabled,
// the program's own stack in conventional memory; the registers then hold
// the answer. DS and ES are taken as given, so a call without a buffer
// may leave them 0.
void Interrupt(uint8_t number, Registers& registers);

// ---- Conventional memory ------------------------------------------------------

constexpr uint32_t Linear(uint16_t segment, uint16_t offset) { return uint32_t{segment} * 16 + offset; }

namespace detail {
// Where the 32-bit code's descriptors begin: its offset 0 is this linear
// address, and linear address L is its offset L - ImageBase (mod 2^32).
extern uint32_t imageBase;
}  // namespace detail

// Conventional memory, the BIOS data area and video memory by linear
// address, below 1 MB. Plain pointers, for copying and for video memory;
// the Peek and Poke forms for what an interrupt changes meanwhile (the tick
// count, the keyboard ring).
inline uint8_t* Memory(uint32_t linear) { return reinterpret_cast<uint8_t*>(linear - detail::imageBase); }
inline uint8_t Peek8(uint32_t linear) { return *reinterpret_cast<volatile uint8_t*>(Memory(linear)); }
inline uint16_t Peek16(uint32_t linear) { return *reinterpret_cast<volatile uint16_t*>(Memory(linear)); }
inline uint32_t Peek32(uint32_t linear) { return *reinterpret_cast<volatile uint32_t*>(Memory(linear)); }
inline void Poke8(uint32_t linear, uint8_t value) { *reinterpret_cast<volatile uint8_t*>(Memory(linear)) = value; }
inline void Poke16(uint32_t linear, uint16_t value) { *reinterpret_cast<volatile uint16_t*>(Memory(linear)) = value; }
inline void Poke32(uint32_t linear, uint32_t value) { *reinterpret_cast<volatile uint32_t*>(Memory(linear)) = value; }

// A buffer of the kernel's in conventional memory, at offset 0 of its
// segment, for the data of DOS and BIOS calls (DS:DX = segment:0000). It is
// the caller's between two calls; nothing of the kernel uses it.
struct TransferBuffer {
  uint16_t segment = 0;
  uint8_t* data = nullptr;
  size_t size = 0;
};
TransferBuffer Transfer();
constexpr size_t TransferBytes = 8192;

// The program's segment prefix (PSP). Its command line at offset 80h is
// also the disk transfer area DOS starts the program with, and the one
// the kernel makes current at each wake-up: copy the command line before
// the first find. When the program goes resident the kernel frees its
// environment (the word at offset 2Ch becomes 0): take what is needed of
// it before.
uint16_t ProgramSegment();

// Ends the program with the message, from start-up or from a wake-up alike
// (a wake-up's end is End()'s); for what cannot go on.
[[noreturn]] void Abort(std::string_view message);

// ---- The processor ------------------------------------------------------------

uint8_t InPort(uint16_t port);
void OutPort(uint16_t port, uint8_t value);
// Waits, interrupts enabled, for the next interrupt (a tick or a key).
void WaitForInterrupt();

// ---- The pop-up services ------------------------------------------------------

// The pop-up key in its three bytes: the shift-state mask, the key's scan
// code (3Ch for F2) and the shift-state bits that take no part. The kernel
// looks for it in the BIOS keyboard ring at each keyboard interrupt and
// each tick, and takes it out of the ring.
void SetPopupKey(uint8_t shift, uint8_t scan, uint8_t ignore);

// An INT 2Fh call with this AX and DX wakes the program once it sleeps;
// the AX and DX its handler leaves are the caller's answer.
void SetMultiplexIdentity(uint16_t ax, uint16_t dx);

enum class WakeReason : uint16_t { PopupKey = 1, Multiplex = 2 };

// What a wake-up hands the handler: why, and for a 2Fh call the caller's
// registers, of which AX and DX go back as the answer.
struct Wake {
  WakeReason reason = WakeReason::PopupKey;
  uint16_t ax = 0, bx = 0, cx = 0, dx = 0;
};
using WakeHandler = void (*)(Wake& wake, void* context);

// From main: when main returns, the program stays resident (main's result
// is its exit code) and sleeps; each wake-up then calls the handler. A
// pop-up key wakes it at the first tick at which DOS is not busy and no
// critical error is being handled, or at DOS's idle call (INT 28h). While
// the handler runs, the program's own PSP, disk transfer area and
// Ctrl-Break and critical-error handlers (INT 23h: ignored; INT 24h: fail)
// are current, and the interrupted program's come back when it returns.
// Returning is going back to sleep.
void GoResident(WakeHandler handler, void* context);

// Key words to type into the interrupted program once this one sleeps
// again: at each timer tick as many as the BIOS ring takes. Replaces any
// keys of an earlier call not yet fed; more than MaxFeedKeys are cut.
constexpr size_t MaxFeedKeys = 256;
void Feed(std::span<const uint16_t> words);

// Whether the program can be removed: no program hooked INT 8, 9, 28h or
// 2Fh after it.
bool CanRemove();

// From the wake-up handler: when it returns, the program ends. When
// CanRemove() holds, every byte it has of conventional memory and its XMS
// block are given back; otherwise it stays in conventional memory, passing
// every interrupt on, and wakes no more. Elsewhere it does nothing.
void End();

// Changes:
// - first cut.

}  // namespace real
