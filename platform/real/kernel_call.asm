; The 32-bit code's way into the kernel's services: a far call to the
; service entry in the kernel's 16-bit code.
bits 32
%include "platform/real/kernel.inc"

extern korvex_image
global korvex_kernel_call

section .text

; uint32_t korvex_kernel_call(service, b, c, d)
korvex_kernel_call:
    push ebx
    mov eax, [esp + 8]
    mov ebx, [esp + 12]
    mov ecx, [esp + 16]
    mov edx, [esp + 20]
    call far [korvex_image + Image.service]
    pop ebx
    ret
