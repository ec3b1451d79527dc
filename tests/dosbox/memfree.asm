; MEMFREE.COM: prints the largest free block of conventional memory in
; bytes, as DOS would give it to the next program (adjacent free blocks
; joined), for the DOSBox tests' before-and-after comparisons.
org 100h
cpu 386

    mov sp, 200h                        ; this program keeps only its first 512 bytes
    mov ah, 4Ah
    mov bx, 20h
    int 21h
    mov ah, 48h
    mov bx, 0FFFFh
    int 21h                             ; fails, with BX the largest block
    movzx eax, bx
    shl eax, 4
    mov di, digits_end
    mov ecx, 10
.digit:
    xor edx, edx
    div ecx
    add dl, '0'
    dec di
    mov [di], dl
    test eax, eax
    jnz .digit
    mov dx, di
    mov ah, 9
    int 21h
    mov ax, 4C00h
    int 21h

digits          times 10 db 0
digits_end      db 13, 10, '$'
