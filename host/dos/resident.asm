; The resident part's interrupt handlers: the keys that reach the BIOS
; keyboard ring looked at (INT 9, and INT 8 for keys stored there by
; software), the pop-up key taken out, keys fed at ticks with the keys
; typed meanwhile held back behind them, the wake-up at a tick when DOS is
; free or at DOS's idle call (INT 28h), the wake-up by the program's 2Fh
; call, and the end.

BDA_SEG         equ 40h
BDA_SHIFT       equ 17h
BDA_HEAD        equ 1Ah
BDA_TAIL        equ 1Ch
BDA_RING_START  equ 80h
BDA_RING_END    equ 82h
BOTH_SHIFTS     equ 03h
STANDARD_HANDLES equ 5
QUEUE_MASK      equ FEED_WORDS - 1
MARKED_SLOTS    equ 16                  ; ring slots popup_slots has a bit for

; Vector %1 (ES = 0) from the far pointer at %2.
%macro PUT_VECTOR 2
    mov eax, [%2]
    mov [es:%1 * 4], eax
%endmacro

; ---- The handlers ------------------------------------------------------------

; A hooked handler's start: the old handler first, then DS = the kernel's
; segment; on to .done, the end, unless the program is resident and has
; not ended (it sleeps or is awake).
%macro AFTER_OLD_HANDLER 1
    pushf
    call far [cs:%1]
    push ds
    push ax
    mov ax, cs
    mov ds, ax
    cmp byte [state], ST_SLEEPING
    jb .done
    cmp byte [state], ST_AWAKE
    ja .done
%endmacro

%macro HANDLER_END 0
.done:
    pop ax
    pop ds
    iret
%endmacro

int_08:
    AFTER_OLD_HANDLER old_08
    call take_arrivals
    call feed_keys
    cmp byte [state], ST_SLEEPING
    jne .done
    call popup_due
    jz .done
    call dos_state
    test ax, ax
    jnz .done
    call hardware_is_idle
    jnz .done
    call wake_for_key
    HANDLER_END

int_09:
    AFTER_OLD_HANDLER old_09
    call take_arrivals
    HANDLER_END

; DOS waits for a key: InDOS may be 1, the wake-up's calls are all above 0Ch.
int_28:
    AFTER_OLD_HANDLER old_28
    call take_arrivals
    cmp byte [state], ST_SLEEPING
    jne .done
    call popup_due
    jz .done
    call dos_state
    test ah, ah
    jnz .done
    call wake_for_key
    HANDLER_END

; The program's identity wakes it at once; a call while it is awake
; answers AX = 0.
int_2f:
    cmp byte [cs:identity], 0
    je .chain
    cmp ax, [cs:id_ax]
    jne .chain
    cmp dx, [cs:id_dx]
    jne .chain
    cmp byte [cs:state], ST_SLEEPING
    je .wake
    cmp byte [cs:state], ST_AWAKE
    jne .chain
    xor ax, ax
    iret
.wake:
    push ds
    push cs
    pop ds
    mov [call_block + Call.ax], ax
    mov [call_block + Call.bx], bx
    mov [call_block + Call.cx], cx
    mov [call_block + Call.dx], dx
    mov ax, WAKE_MULTIPLEX
    call wake
    mov ax, [call_block + Call.ax]
    mov dx, [call_block + Call.dx]
    pop ds
    iret
.chain:
    jmp far [cs:old_2f]

; Ctrl-Break while the program calls DOS: ignored.
int_23:
    iret

; A critical error while the program calls DOS: the call fails.
int_24:
    mov al, 3
    iret

; ---- When to wake ------------------------------------------------------------

; AL: DOS's busy flag (InDOS), AH: its critical-error flag.
dos_state:
    push es
    push bx
    les bx, [indos]
    mov al, [es:bx]
    mov ah, [es:bx - 1]
    pop bx
    pop es
    ret

; ZF set when no other hardware interrupt is being served: a wake-up inside
; one would keep its device, the keyboard among them, waiting.
hardware_is_idle:
    READ_MASTER_ISR
    test ah, ah
    ret

; The keys typed since the pop-up key go into the ring first, for the
; program to read.
wake_for_key:
    mov byte [wake_pending], 0
    mov byte [popup_reads], 1
    mov word [popup_slots], 0
    call feed_keys
    mov ax, WAKE_POPUP_KEY
    jmp wake

; ZF clear when the pop-up key waits with nothing before it: every word fed
; ahead of it in the ring, and read.
popup_due:
    push ax
    xor al, al
    cmp byte [wake_pending], 0
    je .answer
    cmp word [popup_ahead], 0
    jne .answer
    cmp byte [ring_ours], 0
    jne .answer
    inc al
.answer:
    test al, al
    pop ax
    ret

; ---- The keyboard ring and the queue ----------------------------------------
;
; The queue holds the words still to go into the ring, oldest first: the
; program's fed keys (fed_left of them), then the keys typed while those
; are on their way. Every word that reaches the ring is looked at once (an
; arrival): while the queue holds words, or words the kernel put into the
; ring are unread, or a pop-up key waits, it joins the queue's end, so
; that it comes after them; the pop-up key is taken out and waits for the
; words ahead of it (popup_ahead) to be fed and read. While the program
; is awake for its pop-up key it reads the keys itself: the queue feeds
; the ring for it, and the keys it leaves unread go, when it feeds its
; own or goes back to sleep, behind those, a pop-up key among them
; counting as one (popup_slots marks them while they wait in the ring).

; The start of a routine on the ring: ES = the BIOS data segment, the
; registers it uses kept; RING_END ends it at .done, where the kernel
; notes the ring's tail as it leaves it.
%macro RING_BEGIN 0
    push es
    push si
    push di
    push bx
    push cx
    push dx
    mov ax, BDA_SEG
    mov es, ax
%endmacro

%macro RING_END 0
.done:
    mov ax, [es:BDA_TAIL]
    mov [seen_tail], ax
    pop dx
    pop cx
    pop bx
    pop di
    pop si
    pop es
.none:
    ret
%endmacro

; SI to the ring's next slot, or its slot before. ES = the BIOS data segment.
ring_next:
    add si, 2
    cmp si, [es:BDA_RING_END]
    jb .in
    mov si, [es:BDA_RING_START]
.in:
    ret

ring_prev:
    cmp si, [es:BDA_RING_START]
    ja .in
    mov si, [es:BDA_RING_END]
.in:
    sub si, 2
    ret

; AX = the words from the slot at BX up to the one at AX.
ring_span:
    sub ax, bx
    jae .in
    add ax, [es:BDA_RING_END]
    sub ax, [es:BDA_RING_START]
.in:
    shr ax, 1
    ret

; AX = the words waiting in the ring.
ring_unread:
    push bx
    mov ax, [es:BDA_TAIL]
    mov bx, [es:BDA_HEAD]
    call ring_span
    pop bx
    ret

; AX = the ring's free slots (it holds one word less than its slots).
ring_room:
    push bx
    call ring_unread
    mov bx, [es:BDA_RING_END]
    sub bx, [es:BDA_RING_START]
    shr bx, 1
    dec bx
    sub bx, ax
    mov ax, bx
    pop bx
    ret

; BX = the number of the slot at DI, MARKED_SLOTS or more past those marked.
slot_number:
    mov bx, di
    sub bx, [es:BDA_RING_START]
    shr bx, 1
    ret

; The slot at DI marked as holding a pop-up key (BL = 2) or not.
mark_slot:
    push bx
    push ax
    mov al, bl
    call slot_number
    cmp bx, MARKED_SLOTS
    jae .done
    cmp al, 2
    je .set
    btr word [popup_slots], bx
    jmp .done
.set:
    bts word [popup_slots], bx
.done:
    pop ax
    pop bx
    ret

; ZF set when the word AX is the pop-up key, with the shift state as it is:
; its word's scan byte, and the shift bits that count, either Shift
; counting as both.
is_popup_key:
    push bx
    mov bl, [key_scan]
    test bl, bl
    jz .none
    cmp ah, bl
    jne .done
    mov bl, [es:BDA_SHIFT]
    test bl, BOTH_SHIFTS
    jz .shifts
    or bl, BOTH_SHIFTS
.shifts:
    and bl, [key_counted]
    cmp bl, [key_shift]
.done:
    pop bx
    ret
.none:
    inc bl                              ; ZF clear
    pop bx
    ret

; ZF clear while a new word is to wait in the queue.
holding:
    push ax
    mov al, [ring_ours]
    or al, [wake_pending]
    or al, [feed_count]
    or al, [feed_count + 1]
    pop ax
    ret

; AX to the queue's end; dropped when it is full, as the BIOS drops a key
; when its ring is.
queue_push:
    push bx
    mov bx, [feed_count]
    cmp bx, FEED_WORDS
    jae .full
    add bx, [feed_head]
    and bx, QUEUE_MASK
    shl bx, 1
    mov [feed_queue + bx], ax
    inc word [feed_count]
.full:
    pop bx
    ret

; AX = the queue's first word, taken out of it (it holds one).
queue_pop:
    push bx
    mov bx, [feed_head]
    shl bx, 1
    mov ax, [feed_queue + bx]
    shr bx, 1
    inc bx
    and bx, QUEUE_MASK
    mov [feed_head], bx
    dec word [feed_count]
    pop bx
    ret

; The words stored into the ring since the kernel last looked, as many as
; are still unread, each one an arrival (see above).
take_arrivals:
    RING_BEGIN
    call ring_unread
    mov cx, ax
    mov ax, [es:BDA_TAIL]
    mov bx, [seen_tail]
    call ring_span
    cmp ax, cx
    jb .some
    mov ax, cx                          ; no older word unread: the kernel's are read
    mov byte [ring_ours], 0
.some:
    mov dx, ax
    test dx, dx
    jz .done
    mov si, [es:BDA_TAIL]
    mov cx, dx
.first:
    call ring_prev
    loop .first
    mov di, si                          ; the words that stay close up from here
    mov cx, dx
.next:
    mov ax, [es:si]
    call ring_next
    call arrival
    test bl, bl
    jz .taken
    mov [es:di], ax
    call mark_slot
    xchg si, di
    call ring_next
    xchg si, di
.taken:
    loop .next
    mov [es:BDA_TAIL], di
    RING_END

; What becomes of the arrival AX: BL = 0 when it is taken out (the pop-up
; key, or held back in the queue), 1 when it stays in the ring, 2 when it
; stays but came as the pop-up key while the program reads the keys itself.
; The pop-up key again while one waits is the same request: it goes.
; ES = the BIOS data segment.
arrival:
    call holding
    jz .free
    cmp byte [popup_reads], 0           ; the queue feeds the program awake for its key:
    jne .queue                          ; a key like any other
    call is_popup_key
    jne .queue
    cmp byte [wake_pending], 0
    jne .taken
    call wait_for_popup
    jmp .taken
.queue:
    call queue_push
.taken:
    xor bl, bl
    ret
.free:
    mov bl, 1
    call is_popup_key
    jne .stays
    cmp byte [state], ST_SLEEPING
    jne .awake
    call wait_for_popup
    jmp .taken
.awake:
    cmp byte [popup_reads], 0
    je .stays
    mov bl, 2
.stays:
    ret

; The pop-up key has come, behind the words now in the queue.
wait_for_popup:
    push ax
    mov byte [wake_pending], 1
    mov ax, [feed_count]
    mov [popup_ahead], ax
    pop ax
    ret

; As many queued words as the ring takes, one slot kept free for a key
; typed meanwhile; none past a waiting pop-up key, and while the program
; is awake only those it is to read itself.
feed_keys:
    cmp byte [state], ST_SLEEPING
    je .fill
    cmp byte [popup_reads], 0
    je .none
.fill:
    RING_BEGIN
.next:
    cmp word [feed_count], 0
    je .done
    cmp byte [wake_pending], 0
    je .room
    cmp word [popup_ahead], 0
    je .done
.room:
    call ring_room
    cmp ax, 2
    jb .done
    cmp byte [wake_pending], 0
    je .take
    dec word [popup_ahead]
.take:
    call queue_pop
    cmp word [fed_left], 0
    je .store
    dec word [fed_left]
.store:
    mov di, [es:BDA_TAIL]
    mov [es:di], ax
    mov bl, 1
    call mark_slot
    mov si, di
    call ring_next
    mov [es:BDA_TAIL], si
    mov byte [ring_ours], 1
    jmp .next
    RING_END

; The queue anew: the CX words at the transfer buffer's start (the
; program's keys to feed), then, when the program read the keys itself,
; the words it left in the ring, then the queue's typed words. Fed words
; of before not yet in the ring are dropped. DS = the kernel's segment.
requeue:
    push es
    mov ax, [fed_left]
    sub [feed_count], ax
    add [feed_head], ax
    and word [feed_head], QUEUE_MASK
    cmp byte [wake_pending], 0
    je .dropped
    sub [popup_ahead], ax
    add [popup_ahead], cx
.dropped:
    mov [fed_left], cx
    mov di, cx
    shl di, 1
    add di, transfer
    cmp byte [popup_reads], 0
    je .typed
    mov byte [popup_reads], 0
    call take_unread
.typed:
    mov cx, [feed_count]
    jcxz .place
.copy:
    call queue_pop
    mov [di], ax
    add di, 2
    loop .copy
.place:
    mov cx, di
    sub cx, transfer
    shr cx, 1
    cmp cx, FEED_WORDS
    jbe .fits
    mov cx, FEED_WORDS
.fits:
    mov [feed_count], cx
    cmp [popup_ahead], cx
    jbe .counted
    mov [popup_ahead], cx
.counted:
    mov word [feed_head], 0
    mov si, transfer
    mov di, feed_queue
    push ds
    pop es
    cld
    rep movsw
    pop es
    ret

; The ring's unread words to DS:DI on, DI past them, the ring emptied; a
; marked pop-up key among them waits for the words before it.
take_unread:
    push es
    push bx
    push si
    mov ax, BDA_SEG
    mov es, ax
    mov si, [es:BDA_HEAD]
.next:
    cmp si, [es:BDA_TAIL]
    je .empty
    mov ax, [es:si]
    xchg si, di
    call slot_number
    xchg si, di
    cmp bx, MARKED_SLOTS
    jae .word
    bt word [popup_slots], bx
    jnc .word
    cmp ah, [key_scan]
    jne .word
    cmp byte [wake_pending], 0
    jne .word
    mov byte [wake_pending], 1
    mov bx, di
    sub bx, transfer
    shr bx, 1
    mov [popup_ahead], bx
    jmp .advance
.word:
    mov [di], ax
    add di, 2
.advance:
    call ring_next
    jmp .next
.empty:
    mov [es:BDA_TAIL], si
    mov [es:BDA_HEAD], si
    mov [seen_tail], si
    mov word [popup_slots], 0
    mov byte [ring_ours], 0
    pop si
    pop bx
    pop es
    ret

; ---- The wake-up -------------------------------------------------------------

; Runs the image's wake entry for the reason AX, on the kernel's stack, with
; the program's PSP, disk transfer area and INT 23h/24h, A20 on and the
; coprocessor's state kept; then puts the interrupted program's back and
; ends the program when it asked to or faulted. In: DS = the kernel's
; segment, interrupts off, state ST_SLEEPING. Keeps every register.
wake:
    mov byte [state], ST_AWAKE
    mov [int_ss], ss
    mov [int_sp], sp
    push ds
    pop ss
    mov sp, stack_top
    pushad
    push es
    push fs
    push gs
    mov [wake_reason], ax
    mov ah, 51h
    int 21h
    mov [their_psp], bx
    mov bx, [psp]
    mov ah, 50h
    int 21h
    call borrow_handles
    mov ah, 2Fh
    int 21h
    mov [their_dta], bx
    mov [their_dta + 2], es
    push ds
    mov ds, [psp]
    mov dx, 80h
    mov ah, 1Ah
    int 21h
    pop ds
    xor ax, ax
    mov es, ax
    mov eax, [es:23h * 4]
    mov [their_23], eax
    mov eax, [es:24h * 4]
    mov [their_24], eax
    mov word [es:23h * 4], int_23
    mov ax, [kseg]
    mov [es:23h * 4 + 2], ax
    mov word [es:24h * 4], int_24
    mov [es:24h * 4 + 2], ax
    push ds
    pop es
    call a20_on
    fnsave [fpu_state]
    mov eax, [wake_entry]
    movzx ecx, word [wake_reason]
    sti
    call enter_image
    cli
    cmp byte [popup_reads], 0
    je .fed
    xor cx, cx                          ; the keys it left unread, for the program it interrupted
    call requeue
.fed:
    frstor [fpu_state]
    call a20_restore
    xor ax, ax
    mov es, ax
    PUT_VECTOR 23h, their_23
    PUT_VECTOR 24h, their_24
    push ds
    lds dx, [their_dta]
    mov ah, 1Ah
    int 21h
    pop ds
    call return_handles
    mov bx, [their_psp]
    mov ah, 50h
    int 21h
    mov byte [state], ST_SLEEPING
    cmp word [fault], 0
    je .no_fault
    call report_fault
    mov byte [ending], 1
.no_fault:
    cmp byte [ending], 0
    je .sleep
    call finish
.sleep:
    cli
    pop gs
    pop fs
    pop es
    popad
    mov ss, [int_ss]
    mov sp, [int_sp]
    ret

; The standard handles (0 to 4) of the interrupted program, the one that
; called 2Fh among them, are the program's own while it is awake: what it
; prints goes where that program's output goes. Its own are closed when it
; goes resident.
borrow_handles:
    push ds
    push es
    mov di, their_psp
    call handle_table
    push es
    push di
    mov di, psp
    call handle_table
    pop si
    pop ds
    mov cx, STANDARD_HANDLES
    cld
    rep movsb
    pop es
    pop ds
    ret

return_handles:
    push es
    mov di, psp
    call handle_table
    mov al, 0FFh                        ; closed
    mov cx, STANDARD_HANDLES
    cld
    rep stosb
    pop es
    ret

; ES:DI the handle table of the PSP whose segment is at [DI].
handle_table:
    mov es, [di]
    les di, [es:34h]
    ret

; ---- The end -----------------------------------------------------------------

; ZF clear (AX = 1) when INT 8, 9, 28h and 2Fh still lead to the kernel.
can_remove:
    push es
    xor ax, ax
    mov es, ax
    mov ax, [kseg]
    cmp [es:08h * 4 + 2], ax
    jne .no
    cmp [es:09h * 4 + 2], ax
    jne .no
    cmp [es:28h * 4 + 2], ax
    jne .no
    cmp [es:2Fh * 4 + 2], ax
    jne .no
    cmp word [es:08h * 4], int_08
    jne .no
    cmp word [es:09h * 4], int_09
    jne .no
    cmp word [es:28h * 4], int_28
    jne .no
    cmp word [es:2Fh * 4], int_2f
    jne .no
    mov eax, 1
    jmp .answer
.no:
    xor eax, eax
.answer:
    pop es
    test ax, ax
    ret

; The program ends while resident: its XMS block goes; when the vectors
; are still the kernel's they are put back and its memory is freed, else
; the kernel stays and passes every interrupt on.
finish:
    call xms_release
    mov byte [state], ST_DORMANT
    call can_remove
    jz .held
    push es
    cli
    xor ax, ax
    mov es, ax
    PUT_VECTOR 08h, old_08
    PUT_VECTOR 09h, old_09
    PUT_VECTOR 28h, old_28
    PUT_VECTOR 2Fh, old_2f
    mov es, [psp]
    mov ah, 49h
    int 21h
    pop es
.held:
    ret

; ---- XMS and A20 -------------------------------------------------------------

xms_release:
    cmp word [xms_handle], 0
    je .none
    mov dx, [xms_handle]
    mov ah, 0Dh                         ; unlock
    call far [xms]
    mov dx, [xms_handle]
    mov ah, 0Ah                         ; free
    call far [xms]
    mov word [xms_handle], 0
.none:
    ret

; A20 on through the XMS driver unless it is on already.
a20_on:
    call a20_is_on
    jnz .on
    mov ah, 05h                         ; local enable
    call far [xms]
    mov byte [a20_ours], 1
.on:
    ret

a20_restore:
    cmp byte [a20_ours], 0
    je .kept
    mov ah, 06h                         ; local disable
    call far [xms]
    mov byte [a20_ours], 0
.kept:
    ret

; ZF clear when A20 is on: 0000:0500 and FFFF:0510 are then two bytes.
; The byte above 1 MB is changed for a moment, interrupts off.
a20_is_on:
    pushf
    cli
    push ds
    push es
    push ax
    xor ax, ax
    mov ds, ax
    dec ax
    mov es, ax
    mov al, [ds:0500h]
    mov ah, al
    not ah
    xchg ah, [es:0510h]
    cmp al, [ds:0500h]
    xchg ah, [es:0510h]
    pop ax
    pop es
    pop ds
    jnz .on
    popf
    cmp al, al                          ; ZF set
    ret
.on:
    popf
    or sp, sp                           ; ZF clear: SP is never 0 here
    ret

; ---- Messages ----------------------------------------------------------------

; Bytes DS:SI, CX of them: through DOS in the start-up run (so that they
; can be redirected), through the BIOS once resident.
print_bytes:
    jcxz .done
    cmp byte [state], ST_STARTING
    jne .bios
    mov dx, si
    mov bx, 1
    mov ah, 40h
    int 21h
    ret
.bios:
    lodsb
    mov ah, 0Eh
    xor bx, bx
    int 10h
    loop .bios
.done:
    ret

; The program's name and ": ".
print_name:
    push si
    push cx
    mov si, header.name
    xor cx, cx
.length:
    cmp byte [si], 0
    je .print
    inc si
    inc cx
    jmp .length
.print:
    mov si, header.name
    call print_bytes
    mov si, colon
    mov cx, 2
    call print_bytes
    pop cx
    pop si
    ret

print_line_end:
    mov si, line_end
    mov cx, 2
    jmp print_bytes

; "NAME: fault 0Dh at 00001234 (error 00000000); the program is stopped.",
; unless the program aborted with a message of its own.
report_fault:
    cmp word [fault], ABORTED
    je .done
    call print_name
    mov si, fault_text
    mov cx, fault_text_bytes
    call print_bytes
    mov eax, [fault]
    dec ax
    mov cx, 2
    call print_hex
    mov si, fault_at
    mov cx, fault_at_bytes
    call print_bytes
    mov eax, [fault_eip]
    mov cx, 8
    call print_hex
    mov si, fault_error_text
    mov cx, fault_error_bytes
    call print_bytes
    mov eax, [fault_error]
    mov cx, 8
    call print_hex
    mov si, fault_end
    mov cx, fault_end_bytes
    call print_bytes
    call print_line_end
.done:
    ret

; EAX in CX hexadecimal digits.
print_hex:
    mov di, hex_digits + 8
    push cx
    HEX_DIGITS eax, al
    pop cx
    mov si, di
    jmp print_bytes

colon           db ': '
line_end        db 13, 10
fault_text      db 'fault '
fault_text_bytes equ $ - fault_text
fault_at        db 'h at '
fault_at_bytes  equ $ - fault_at
fault_error_text db ' (error '
fault_error_bytes equ $ - fault_error_text
fault_end       db '); the program is stopped.'
fault_end_bytes equ $ - fault_end
hex_digits      times 8 db '0'
