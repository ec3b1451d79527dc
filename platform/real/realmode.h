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
// the kernel's stack in conventional memory; the registers then hold the
// answer. DS and ES are taken as given, so a call without a buffer may
// leave them 0. Not for ending the program (INT 21h AH=4Ch or 31h: the
// program's end is DosMain's return) nor for starting another (AH=4Bh).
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
constexpr size_t TransferBytes = 8192;  // Transfer().size

// The program's segment prefix (PSP). Its command line at offset 80h is
// also the disk transfer area DOS starts the program with, and the one
// the kernel makes current at each wake-up: copy the command line before
// the first find. When the program goes resident the kernel frees its
// environment (the word at offset 2Ch becomes 0) and closes its standard
// handles (0 to 4): take what is needed of the environment before. While
// it is awake, its standard handles are the interrupted program's (the
// one that issued the 2Fh call, for a multiplex wake-up), so what it prints
// goes where that program's output goes; it must not close them.
uint16_t ProgramSegment();

// Ends the program with "NAME: " and the message (at most TransferBytes):
// at start-up through DOS, exit code 255; in a wake-up on the screen,
// then as End() ends it. For what cannot go on: the runtime's throw hooks
// and an exhausted heap end this way.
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

// From DosMain (host/dos/program.h): when it returns, the program stays
// resident (its result is the exit code) and sleeps; each wake-up then
// calls the handler. A pop-up key wakes it at the first tick at which DOS
// is not busy, no critical error is being handled and no other hardware
// interrupt is being served, or at DOS's idle call (INT 28h). While the
// handler runs, the program's own PSP, disk transfer area and Ctrl-Break
// and critical-error handlers (INT 23h: ignored; INT 24h: fail) are
// current, A20 is on and the interrupted program's coprocessor state is
// kept aside; the interrupted program's come back when it returns. The
// mouse driver's state and the screen are the program's to keep.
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
// every interrupt on, and wakes no more. Elsewhere it does nothing. A
// fault or an Abort in a wake-up ends the program the same way, after the
// kernel's report (or the message) on the screen.
void End();

// Changes:
// - first cut.
// - Abort added.
// - The standard handles while awake are the interrupted program's (a
//   second start's 2Fh call prints to the second start's output), and the
//   program's own are closed when it goes resident.

}  // namespace real
