; The resident kernel: the real-mode part of a DOS program whose body is a
; 32-bit image run in protected mode from an XMS block.
;
; The load image is [resident part][32-bit image][start-up part]. The
; resident part stays in conventional memory while the program sleeps; its
; uninitialised data (stack, key queue, transfer buffer) lies over the
; image's copy in conventional memory, which is dead once the image is in
; its XMS block. The start-up part checks the machine, places the image,
; runs it, and goes resident or ends. mkexe.py puts the pieces together and
; fills in the header's paragraph fields.

bits 16
sectalign off
cpu 486
%include "platform/real/kernel.inc"

STACK_BYTES     equ 4096
FEED_WORDS      equ 256
TRANSFER_BYTES  equ 8192
FPU_STATE_BYTES equ 108

; The kernel's states.
ST_STARTING     equ 0       ; the start-up run; nothing hooked
ST_SLEEPING     equ 1       ; resident, waiting for the pop-up key or its 2Fh call
ST_AWAKE        equ 2       ; the image runs for a wake-up
ST_DORMANT      equ 3       ; ended, but held in memory by a later program's hooks

section .text vstart=0

; ---- Header, read and patched by mkexe.py ------------------------------------

header:
  .magic          db 'KRNL'
  .transient      dw section.transient.start  ; file offset of the start-up part
  .bssEnd         dw bss_end                  ; end of the resident part in memory
  .imageParas     dw 0                        ; the image's paragraph from the kernel's segment
  .name           db 'PROGRAM', 0             ; the program's name, for messages

%include "switch.asm"
%include "resident.asm"

; ---- Resident data -----------------------------------------------------------

align 8
gdt:
  dq 0
  .code32:  dw 0FFFFh, 0
            db 0, 9Ah, 0CFh, 0          ; 4 GB, 32-bit, code
  .data32:  dw 0FFFFh, 0
            db 0, 92h, 0CFh, 0          ; 4 GB, 32-bit, data
  .code16:  dw 0FFFFh, 0
            db 0, 9Ah, 00h, 0           ; 64 KB, 16-bit, code
  .data16:  dw 0FFFFh, 0
            db 0, 92h, 00h, 0           ; 64 KB, 16-bit, data
gdt_end:
gdtr:       dw gdt_end - gdt - 1
            dd 0
pm_idtr:    dw 256 * 8 - 1
            dd 0
rm_idtr:    dw 3FFh
            dd 0

kseg        dw 0                        ; the kernel's segment
psp         dw 0
state       db ST_STARTING
wake_pending db 0                       ; the pop-up key came; the wake-up waits for its turn
popup_reads db 0                        ; awake for the pop-up key: the program reads the keys
ring_ours   db 0                        ; words the kernel put into the ring may be unread
stay        db 0                        ; main asked to stay resident
ending      db 0                        ; the wake-up asked to end
a20_ours    db 0                        ; the kernel switched A20 on
key_scan    db 0                        ; the pop-up key: scan byte of its word (0: none)
key_shift   db 0                        ;   the shift bits that must be set
key_counted db 0                        ;   the shift bits compared
identity    db 0                        ; a 2Fh identity is set
id_ax       dw 0
id_dx       dw 0
feed_head   dw 0                        ; the queue of words for the ring (resident.asm)
feed_count  dw 0
fed_left    dw 0                        ;   the program's fed words among them, the first ones
popup_ahead dw 0                        ;   the words before a waiting pop-up key
seen_tail   dw 0                        ; the ring's tail as the kernel last left it
popup_slots dw 0                        ; ring slots holding a pop-up key the program may leave unread

align 4
xms         dd 0                        ; the XMS driver's entry
xms_handle  dw 0
image_base  dd 0                        ; linear address of the image's offset 0
entry_far   dd 0                        ; the 32-bit entry being run
            dw SEL_CODE32
entry_arg   dd 0
stack32     dd 0                        ; the image's stack top
pm_esp      dd 0                        ; the 32-bit stack during a service
rm_sp       dw 0                        ; the real-mode stack below the running entry
gate_target dw 0                        ; the routine resident_gate calls
wake_entry  dd 0
wake_reason dw 0
indos       dd 0                        ; DOS's busy flag; the critical-error flag is the byte before
int_ss      dw 0                        ; the interrupted program's stack at a wake-up
int_sp      dw 0
their_psp   dw 0
their_dta   dd 0
their_23    dd 0
their_24    dd 0
old_08      dd 0
old_09      dd 0
old_28      dd 0
old_2f      dd 0
fault       dw 0                        ; 0, or the vector + 1 of a fault, or ABORTED
fault_error dd 0
fault_eip   dd 0
ABORTED     equ 0FFFFh

call_block  times Call_size db 0

align 16
resident_end:

; ---- Resident data not in the file, over the image's copy --------------------

section .bss nobits vfollows=.text valign=16
fpu_state   resb FPU_STATE_BYTES
alignb 2
feed_queue  resw FEED_WORDS
alignb 16
stack       resb STACK_BYTES
stack_top:
alignb 16
transfer    resb TRANSFER_BYTES
bss_end:

; ---- The start-up part -------------------------------------------------------

section transient follows=.text align=16 vstart=0
%include "start.asm"
