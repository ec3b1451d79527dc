; The start-up part: checks the machine, puts the image into an XMS block,
; runs its start entry, and then goes resident or ends. Runs in a segment
; of its own (CS), with DS = the kernel's segment once the checks begin.

cpu 8086

; Calls a routine of the resident part from this segment.
%macro RESIDENT_CALL 1
    mov word [gate_target], %1
    call far [cs:gate_far]
%endmacro

start:
    mov ax, ds                          ; DS = ES = the PSP
    add ax, 10h
    mov ds, ax
    mov [kseg], ax
    mov [psp], es
    mov [cs:gate_far + 2], ax
    mov [cs:enter_far + 2], ax
    call check_processor
    jnc .processor
    jmp fail
cpu 486
.processor:
    call check_mode
    jc near fail
    call check_coprocessor
    jc near fail
    call find_xms
    jc near fail
    call place_image
    jc near fail
    mov ax, ds                          ; the image's copy is dead: the kernel's stack
    cli
    mov ss, ax
    mov sp, stack_top
    sti
    call describe_kernel
    call take_dos_vectors
    RESIDENT_CALL a20_on
    mov eax, [cs:image_start]
    xor ecx, ecx
    call far [cs:enter_far]
    RESIDENT_CALL a20_restore
    mov [cs:exit_code], al
    cmp word [fault], 0
    je .ran
    RESIDENT_CALL report_fault
    mov byte [cs:exit_code], 0FFh
    jmp .end
.ran:
    cmp byte [stay], 0
    jne go_resident
.end:
    RESIDENT_CALL xms_release
    mov al, [cs:exit_code]
    mov ah, 4Ch
    int 21h

; The vectors hooked, the environment freed, the resident part kept.
go_resident:
    mov al, 08h
    mov bx, old_08
    mov dx, int_08
    call hook
    mov al, 09h
    mov bx, old_09
    mov dx, int_09
    call hook
    mov al, 28h
    mov bx, old_28
    mov dx, int_28
    call hook
    mov al, 2Fh
    mov bx, old_2f
    mov dx, int_2f
    call hook
    mov es, [psp]
    mov bx, [es:2Ch]
    mov word [es:2Ch], 0
    test bx, bx
    jz .no_environment
    mov es, bx
    mov ah, 49h
    int 21h
.no_environment:
    xor bx, bx                          ; the standard handles: a wake-up borrows them
.close:
    mov ah, 3Eh
    int 21h
    inc bx
    cmp bx, STANDARD_HANDLES
    jb .close
    push es
    mov ax, BDA_SEG
    mov es, ax
    mov ax, [es:BDA_TAIL]
    mov [seen_tail], ax
    pop es
    mov byte [state], ST_SLEEPING
    mov dx, bss_end + 15
    shr dx, 4
    add dx, 10h                         ; the PSP
    mov al, [cs:exit_code]
    mov ah, 31h
    int 21h

; Vector AL to DS:DX, the old one kept at [BX].
hook:
    push ax
    push bx
    mov ah, 35h
    int 21h
    mov ax, bx
    pop bx
    mov [bx], ax
    mov [bx + 2], es
    pop ax
    mov ah, 25h
    int 21h
    ret

; The program's own Ctrl-Break and critical-error handlers for the start-up
; run (DOS puts the caller's back when the program ends or stays), and
; where DOS keeps its busy flag.
take_dos_vectors:
    mov al, 23h
    mov dx, int_23
    mov ah, 25h
    int 21h
    mov al, 24h
    mov dx, int_24
    mov ah, 25h
    int 21h
    push es
    mov ah, 34h
    int 21h
    mov [indos], bx
    mov [indos + 2], es
    pop es
    ret

; ---- The checks --------------------------------------------------------------

cpu 8086
; CF set with SI at the message unless the processor is a 486 or later.
check_processor:
    pushf
    pop ax
    mov cx, ax
    and ax, 0FFFh                       ; an 8086 keeps bits 12-15 set
    push ax
    popf
    pushf
    pop ax
    and ax, 0F000h
    cmp ax, 0F000h
    je .old
    mov ax, cx
    or ax, 0F000h                       ; a 286 keeps them clear in real mode
    push ax
    popf
    pushf
    pop ax
    push cx
    popf
    test ax, 0F000h
    jz .old
cpu 486
    pushfd                              ; a 386 cannot set the alignment-check flag
    pop eax
    mov ecx, eax
    xor eax, 40000h
    push eax
    popfd
    pushfd
    pop eax
    push ecx
    popfd
    xor eax, ecx
    test eax, 40000h
    jz .old
    clc
    ret
.old:
    mov si, needs_486
    stc
    ret

; CF set unless the processor runs in real mode: under a memory manager in
; virtual-8086 mode the switch to protected mode is not ours to make.
check_mode:
    smsw ax
    test al, 1
    jz .real
    mov si, needs_real_mode
    stc
    ret
.real:
    clc
    ret

check_coprocessor:
    fninit
    mov word [cs:probe], 5A5Ah
    fnstsw [cs:probe]
    cmp byte [cs:probe], 0
    jne .none
    fnstcw [cs:probe]
    mov ax, [cs:probe]
    and ax, 103Fh
    cmp ax, 003Fh
    jne .none
    clc
    ret
.none:
    mov si, needs_coprocessor
    stc
    ret

find_xms:
    mov ax, 4300h
    int 2Fh
    cmp al, 80h
    jne .none
    push es
    mov ax, 4310h
    int 2Fh
    mov [xms], bx
    mov [xms + 2], es
    pop es
    clc
    ret
.none:
    mov si, needs_xms
    stc
    ret

; ---- The image ---------------------------------------------------------------

; An XMS block for the image's memory, locked, the image copied into it.
; CF set with SI at the message when that cannot be done.
place_image:
    push es
    mov ax, ds
    add ax, [header.imageParas]
    mov es, ax
    mov si, bad_image
    cmp dword [es:Image.magic], IMAGE_MAGIC
    jne .fail
    mov eax, [es:Image.start]
    mov [cs:image_start], eax
    mov eax, [es:Image.wake]
    mov [wake_entry], eax
    mov eax, [es:Image.idt]
    mov [cs:image_idt], eax
    mov eax, [es:Image.memoryBytes]
    add eax, 1023
    shr eax, 10
    mov si, needs_extended
    cmp eax, 0FFFFh
    ja .fail
    mov dx, ax
    test byte [es:Image.flags], IMAGE_GROWS_HEAP
    jz .sized
    call grow_heap
.sized:
    mov eax, [es:Image.stackTop]
    mov [stack32], eax
    mov ah, 09h                         ; allocate DX KB
    call far [xms]
    test ax, ax
    jz .fail
    mov [xms_handle], dx
    mov ah, 0Ch                         ; lock: DX:BX the linear address
    call far [xms]
    test ax, ax
    jz .unplaced
    mov [image_base], bx
    mov [image_base + 2], dx
    call describe_kernel_to_image
    mov eax, [es:Image.fileBytes]
    inc eax
    and al, 0FEh
    mov [cs:move.length], eax
    mov ax, [xms_handle]
    mov [cs:move.target], ax
    mov word [cs:move.source + 2], es
    mov eax, [xms]
    mov [cs:xms_far], eax
    push ds
    push cs
    pop ds
    mov si, move
    mov ah, 0Bh                         ; move
    call far [cs:xms_far]
    pop ds
    mov si, needs_extended
    test ax, ax
    jz .unplaced
    pop es
    clc
    ret
.unplaced:
    RESIDENT_CALL xms_release
.fail:
    pop es
    stc
    ret

; DX KB, the image's memory, become the largest free XMS block when that
; is larger, the heap's end and the stack's top moving up by the rest.
; ES = the image's copy.
grow_heap:
    push dx
    mov ah, 08h                         ; query free: AX the largest block's KB
    call far [xms]
    pop dx
    cmp ax, dx
    jbe .kept
    mov dx, ax
    movzx eax, ax
    shl eax, 10
    sub eax, [es:Image.memoryBytes]
    add [es:Image.memoryBytes], eax
    add [es:Image.heapEnd], eax
    add [es:Image.stackTop], eax
.kept:
    ret

fail:
    push si
    RESIDENT_CALL print_name
    pop si
    push ds
    push cs
    pop ds
    mov dx, si
    mov ah, 09h
    int 21h
    pop ds
    mov ax, 4CFFh
    int 21h

; The image's header gets what the 32-bit code needs of the kernel. ES =
; the image's copy.
describe_kernel_to_image:
    mov eax, [image_base]
    mov [es:Image.base], eax
    movzx eax, word [kseg]
    shl eax, 4
    mov [es:Image.kernel], eax
    add eax, call_block
    mov [es:Image.callBlock], eax
    mov dword [es:Image.service], service_entry
    mov dword [es:Image.serviceSel], SEL_CODE16
    mov dword [es:Image.fault], fault_entry
    mov dword [es:Image.faultSel], SEL_CODE16
    mov ax, [psp]
    mov [es:Image.psp], ax
    mov ax, transfer
    shr ax, 4
    add ax, [kseg]
    mov [es:Image.transfer], ax
    mov dword [es:Image.transferBytes], TRANSFER_BYTES
    ret

; The descriptors' bases: the image's at its block, the kernel's at its
; segment; the interrupt table inside the image.
describe_kernel:
    mov eax, [image_base]
    mov [gdt.code32 + 2], ax
    mov [gdt.data32 + 2], ax
    shr eax, 16
    mov [gdt.code32 + 4], al
    mov [gdt.data32 + 4], al
    mov [gdt.code32 + 7], ah
    mov [gdt.data32 + 7], ah
    movzx eax, word [kseg]
    shl eax, 4
    mov [gdt.code16 + 2], ax
    mov [gdt.data16 + 2], ax
    shr eax, 16
    mov [gdt.code16 + 4], al
    mov [gdt.data16 + 4], al
    movzx eax, word [kseg]
    shl eax, 4
    add eax, gdt
    mov [gdtr + 2], eax
    mov eax, [cs:image_idt]
    add eax, [image_base]
    mov [pm_idtr + 2], eax
    ret

; ---- Start-up data -----------------------------------------------------------

enter_far       dw enter_image_far, 0
gate_far        dw resident_gate, 0
xms_far         dd 0
image_start     dd 0
image_idt       dd 0
exit_code       db 0
probe           dw 0
move:                                   ; an XMS move: conventional memory to the block
  .length       dd 0
  .sourceHandle dw 0
  .source       dw 0, 0
  .target       dw 0
  .targetOffset dd 0

needs_486       db 'needs an 80486 processor or later.', 13, 10, '$'
needs_real_mode db 'the processor runs in virtual-8086 mode (a memory manager is loaded); remove it to run this program.', 13, 10, '$'
needs_coprocessor db 'needs a math coprocessor.', 13, 10, '$'
needs_xms       db 'needs an XMS driver for extended memory.', 13, 10, '$'
needs_extended  db 'not enough extended memory (XMS) free.', 13, 10, '$'
bad_image       db 'the program file is damaged.', 13, 10, '$'
