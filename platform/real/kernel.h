// The resident kernel's records as the 32-bit code sees them: the image's
// header, which the kernel fills in at start-up, the services and the
// reasons for a wake-up. kernel.inc beside this file is the kernel's side
// of the same records; the two change together.
#pragma once

#include <cstdint>

namespace real::kernel {

constexpr uint32_t ImageMagic = 0x4932334B;  // "K32I"

struct Image {
  uint32_t magic, start, wake, fileBytes, memoryBytes, stackTop, idt;
  // From the kernel:
  uint32_t base;       // linear address of the image's offset 0
  uint32_t kernel;     // linear address of the kernel's segment
  uint32_t callBlock;  // linear address of the registers of a real-mode call
  uint32_t service, serviceSelector, fault, faultSelector;
  uint16_t psp, transfer;
  uint32_t transferBytes;
  // From the link, the kernel moving heapEnd (and stackTop, memoryBytes) up
  // when the heap grows:
  uint32_t heapEnd;  // the heap runs from the zeroed data's end to here
  uint32_t flags;    // ImageGrowsHeap
};
static_assert(sizeof(Image) == 72);

// The heap takes the largest free XMS block when that is larger than the image's memory.
constexpr uint32_t ImageGrowsHeap = 1;

enum class Service : uint32_t {
  Interrupt = 1,  // BL: the interrupt, with the call block's registers
  Reflect,        // BL: a hardware interrupt (the image's interrupt table's)
  PopupKey,       // BL: the scan byte of the key word, BH: the shift bits, CL: the bits that count
  Identity,       // BX, CX: the AX and DX of the 2Fh call that wakes the program
  Resident,       // stay resident when main returns
  Feed,           // ECX: key words at the transfer buffer's start
  CanRemove,      // answers 1 when the vectors are still the kernel's
  End,            // end when the wake-up returns
  Abort,          // ECX: bytes of a message at the transfer buffer's start; does not return
};

constexpr uint32_t WakePopupKey = 1;
constexpr uint32_t WakeMultiplex = 2;

}  // namespace real::kernel

extern "C" {
// The image's header (host/dos/crt.asm).
extern real::kernel::Image korvex_image;
// Calls a service (kernel_call.asm).
uint32_t korvex_kernel_call(real::kernel::Service service, uint32_t b, uint32_t c, uint32_t d);
}
