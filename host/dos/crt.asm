; The image's 32-bit start: its header, the entries the kernel runs (the
; start-up and a wake-up), and the interrupt table, whose hardware
; interrupts go to their real-mode handlers and whose exceptions end the
; run through the kernel's fault entry.
bits 32
%include "platform/real/kernel.inc"

extern korvex_start, korvex_wake
extern __image_file_end, __image_memory_end, __stack_top, __bss_start, __bss_end, __heap_end
extern korvex_image_flags
global korvex_image

section .korvex_header progbits alloc write noexec align=16
korvex_image:
    dd IMAGE_MAGIC
    dd image_start
    dd image_wake
    dd __image_file_end
    dd __image_memory_end
    dd __stack_top
    dd idt
    times Image.heapEnd - ($ - korvex_image) db 0
    dd __heap_end
    dd korvex_image_flags

section .text

; Far-called by the kernel, interrupts off. The C++ code gets a stack
; aligned as its calls expect.
image_start:
    cld
    mov edi, __bss_start
    mov ecx, __bss_end
    sub ecx, edi
    xor eax, eax
    rep stosb
    call build_idt
    push ebp
    mov ebp, esp
    and esp, -16
    sti
    call korvex_start
    cli
    mov esp, ebp
    pop ebp
    retf

; EAX: why the program wakes.
image_wake:
    cld
    push ebp
    mov ebp, esp
    and esp, -16
    sub esp, 12
    push eax
    sti
    call korvex_wake
    cli
    mov esp, ebp
    pop ebp
    retf

; Each gate leads to its stub: 16 bytes apiece, pushing the vector.
build_idt:
    mov edi, idt
    mov eax, stubs
    mov ecx, 256
.gate:
    mov [edi], ax
    mov word [edi + 2], SEL_CODE32
    mov word [edi + 4], 8E00h           ; present, 32-bit interrupt gate
    mov edx, eax
    shr edx, 16
    mov [edi + 6], dx
    add edi, 8
    add eax, 16
    loop .gate
    ret

align 16
stubs:
%assign vector 0
%rep 256
    push dword vector
    jmp interrupt
    align 16
%assign vector vector + 1
%endrep

; [esp] the vector. Vectors 8 to 15 are the master controller's interrupts
; in real mode's layout, and exceptions as well: the controller's
; in-service register tells which. 70h to 77h are the slave's.
interrupt:
    push eax
    push ebx
    mov ebx, [esp + 8]
    cmp ebx, 2                          ; the non-maskable interrupt
    je .reflect
    cmp ebx, 8
    jb .exception
    cmp ebx, 15
    jbe .master
    cmp ebx, 70h
    jb .exception
    cmp ebx, 77h
    jbe .reflect
    jmp .exception
.master:
    READ_MASTER_ISR
    bt eax, ebx                         ; AH's bit for the vector: IRQ 0 is bit 8
    jc .reflect
    cmp ebx, 15                         ; a spurious IRQ 7
    je .done
    jmp .exception
.reflect:
    mov eax, SVC_REFLECT
    call far [korvex_image + Image.service]
.done:
    pop ebx
    pop eax
    add esp, 4
    iretd
.exception:                             ; EBX the vector; these push an error code
    xor ecx, ecx
    lea edx, [esp + 12]                 ; where the vector's frame begins
    cmp ebx, 8
    je .coded
    cmp ebx, 10
    jb .frame
    cmp ebx, 14
    jbe .coded
    cmp ebx, 17
    jne .frame
.coded:
    mov ecx, [edx]
    add edx, 4
.frame:
    mov edx, [edx]                      ; EIP
    jmp far [korvex_image + Image.fault]

section .bss
alignb 8
idt:    resb 256 * 8
