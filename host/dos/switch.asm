; The switches between real and protected mode: running a 32-bit entry of
; the image, the services the image calls, hardware interrupts it takes
; (reflected to their real-mode handlers) and its faults.
;
; Real mode always runs on the kernel's stack below the frame of the entry
; being run (rm_sp), so a service or a reflected interrupt continues the
; real-mode stack where the entry left it. The tables are loaded at every
; switch into protected mode: a program woken by a 2Fh call from another
; program's protected-mode code comes back to that program's tables.

; ---- Real mode <-> protected mode -------------------------------------------

; From real mode, interrupts off, to 16-bit protected mode in the kernel's
; code. Only EBP changes; the segment registers are the caller's to load.
%macro TO_PROTECTED 0
    lgdt [cs:gdtr]
    lidt [cs:pm_idtr]
    mov ebp, cr0
    or bp, 1
    mov cr0, ebp
    jmp SEL_CODE16:%%flushed
%%flushed:
%endmacro

; From 16-bit protected mode, interrupts off, to real mode in the kernel's
; segment: DS = ES = SS = that segment, SP = rm_sp, the real-mode interrupt
; table. Only EBP changes besides. Every segment register first gets a
; descriptor with real-mode limits.
%macro TO_REAL 0
    mov bp, SEL_DATA16
    mov ds, bp
    mov es, bp
    mov fs, bp
    mov gs, bp
    mov ss, bp
    mov sp, [rm_sp]
    mov ebp, cr0
    and bp, 0FFFEh
    mov cr0, ebp
    push word [kseg]
    push word %%real
    retf
%%real:
    mov bp, cs
    mov ds, bp
    mov es, bp
    mov ss, bp
    lidt [rm_idtr]
%endmacro

; Runs the image's entry EAX with the argument ECX until it returns.
; In: DS = SS = the kernel's segment. Out: EAX its result; [fault] set
; when it faulted or aborted instead.
enter_image:
    pushfd
    push ds
    push es
    push fs
    push gs
    cli
    mov [entry_far], eax
    mov [entry_arg], ecx
    mov [rm_sp], sp
    TO_PROTECTED
    mov ax, SEL_DATA32
    mov ds, ax
    mov es, ax
    mov fs, ax
    mov gs, ax
    mov ss, ax
    mov esp, [cs:stack32]
    mov eax, [cs:entry_arg]
    o32 call far [cs:entry_far]
image_returned:                         ; 16-bit protected mode, EAX the result
    cli
    TO_REAL
.unwound:                               ; real mode, SP = rm_sp
    pop gs
    pop fs
    pop es
    pop ds
    popfd
    ret

; The same for the start-up part, which runs in a segment of its own, and
; its way to the resident part's other routines.
enter_image_far:
    call enter_image
    retf

resident_gate:
    call [cs:gate_target]
    retf

; ---- Protected mode -> real mode: the service entry --------------------------

; Far-called from 32-bit code: EAX the service, EBX, ECX, EDX its
; arguments. Answers EAX; keeps every other register and the flags.
service_entry:
    pushfd
    cli
    push ds
    push es
    push fs
    push gs
    pushad
    mov bp, SEL_DATA16
    mov ds, bp
    mov [pm_esp], esp
    TO_REAL
    call dispatch
    cli
    TO_PROTECTED
    mov bp, SEL_DATA16
    mov ds, bp
    mov bp, SEL_DATA32
    mov ss, bp
    mov esp, [pm_esp]
    mov [ss:esp + 28], eax              ; the EAX that popad gives back
    popad
    pop gs
    pop fs
    pop es
    pop ds
    popfd
    o32 retf

; The services, in real mode with interrupts off; DS = ES = the kernel's segment.
dispatch:
    cmp eax, SVC_INTERRUPT
    je svc_interrupt
    cmp eax, SVC_REFLECT
    je svc_reflect
    cmp eax, SVC_POPUP_KEY
    je svc_popup_key
    cmp eax, SVC_IDENTITY
    je svc_identity
    cmp eax, SVC_RESIDENT
    je svc_resident
    cmp eax, SVC_FEED
    je svc_feed
    cmp eax, SVC_CAN_REMOVE
    je svc_can_remove
    cmp eax, SVC_END
    je svc_end
    cmp eax, SVC_ABORT
    je svc_abort
    xor eax, eax
    ret

; INT BL with the call block's registers, interrupts on.
svc_interrupt:
    movzx bx, bl
    shl bx, 2
    push word 0
    pop fs
    mov eax, [fs:bx]
    mov [.vector], eax
    push ds
    mov ax, [call_block + Call.ax]
    mov bx, [call_block + Call.bx]
    mov cx, [call_block + Call.cx]
    mov dx, [call_block + Call.dx]
    mov si, [call_block + Call.si]
    mov di, [call_block + Call.di]
    mov bp, [call_block + Call.bp]
    mov es, [call_block + Call.es]
    push word [call_block + Call.ds]
    pop ds
    ; what INT does: the flags pushed, IF and TF clear in the handler;
    ; interrupts are on for the caller meanwhile
    sti
    pushf
    cli
    call far [cs:.vector]
    cli
    push ds
    push bp
    mov bp, cs
    mov ds, bp
    pop bp
    pushf
    pop word [call_block + Call.flags]
    pop word [call_block + Call.ds]
    mov [call_block + Call.ax], ax
    mov [call_block + Call.bx], bx
    mov [call_block + Call.cx], cx
    mov [call_block + Call.dx], dx
    mov [call_block + Call.si], si
    mov [call_block + Call.di], di
    mov [call_block + Call.bp], bp
    mov [call_block + Call.es], es
    pop ds
    mov ax, cs
    mov es, ax
    xor eax, eax
    ret
.vector dd 0

; A hardware interrupt taken in protected mode, to its real-mode handler
; as the interrupt itself would have reached it: interrupts off.
svc_reflect:
    movzx bx, bl
    shl bx, 2
    push word 0
    pop fs
    pushf
    call far [fs:bx]
    cli
    xor eax, eax
    ret

svc_popup_key:
    mov [key_scan], bl
    mov [key_shift], bh
    mov [key_counted], cl
    ret

svc_identity:
    mov [id_ax], bx
    mov [id_dx], cx
    mov byte [identity], 1
    ret

svc_resident:
    mov byte [stay], 1
    ret

; ECX words from the transfer buffer's start: the keys to feed (requeue).
svc_feed:
    cmp ecx, FEED_WORDS
    jbe .fits
    mov ecx, FEED_WORDS
.fits:
    jmp requeue

svc_can_remove:
    call can_remove
    ret

svc_end:
    cmp byte [state], ST_AWAKE
    jne .not_awake
    mov byte [ending], 1
.not_awake:
    ret

; Prints the message and leaves the image as a fault does.
svc_abort:
    mov si, transfer
    cmp ecx, TRANSFER_BYTES
    jbe .fits
    mov cx, TRANSFER_BYTES
.fits:
    call print_name
    call print_bytes
    call print_line_end
    mov word [fault], ABORTED
    mov sp, [rm_sp]
    mov eax, -1
    jmp image_returned.unwound

; ---- Faults ------------------------------------------------------------------

; Jumped to (far) from the image's interrupt table: BX the vector, ECX the
; error code, EDX where it happened. The image's run is abandoned: its
; entry returns to the kernel with [fault] set.
fault_entry:
    cli
    mov ax, SEL_DATA16
    mov ds, ax
    inc bx
    mov [fault], bx
    mov [fault_error], ecx
    mov [fault_eip], edx
    mov eax, -1
    jmp image_returned
