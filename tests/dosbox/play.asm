; PLAY.COM: plays a schedule at timer ticks, for the DOSBox tests.
;
;   PLAY FILE   stays resident and plays FILE's steps, from INT 1Ch
;   PLAY W      writes what the resident copy recorded: SNAP0.BIN to
;               SNAP5.BIN and PLAY.BIN
;
; A step (dosbox.py writes them): 1 WAIT ticks(2); 2 KEY word(2), stored in
; the BIOS keyboard ring as soon as there is room, as software stores a
; key; 3 SNAP, a copy of the text screen; 4 UNTIL row(1) col(1) length(1)
; ticks(2) text, which waits until the screen shows the text there
; (0-based), at most so many ticks; 5 PRESS count(1) codes(count), scan
; codes raised through the keyboard controller one after another, each a
; keyboard interrupt as a keystroke makes it; 0 END. A snapshot file holds
; the rows and columns (two words), then the cells. PLAY.BIN holds three
; words: the steps done, the waits that timed out, 1 when the schedule
; ended.
;
; A scan code is raised so: the keyboard is sent its echo command through
; port 60h, and the byte it answers with raises IRQ 1 like a keystroke;
; the BIOS's keyboard interrupt passes what it read to INT 15h AH=4Fh (the
; keyboard intercept), where PLAY puts the scan code in its place. So the
; whole chain runs as for a key: whatever hooked INT 9, the BIOS's
; translation and shift state, the ring.
org 100h
cpu 8086
%include "tools.inc"

IDENTITY        equ 0C7F0h
ANSWER          equ 0C7FFh
MAX_SCHEDULE    equ 4096
SLOT_BYTES      equ 4 + 80 * 50 * 2
MAX_SLOTS       equ 6

STEP_END        equ 0
STEP_WAIT       equ 1
STEP_KEY        equ 2
STEP_SNAP       equ 3
STEP_UNTIL      equ 4
STEP_PRESS      equ 5
KEYBOARD_DATA   equ 60h
KEYBOARD_STATUS equ 64h
KEYBOARD_ECHO   equ 0EEh

start:
    jmp install

old_1c          dd 0
old_2f          dd 0
old_15          dd 0
busy            db 0
waiting         dw 0
until_ticks     dw 0
cursor          dw schedule             ; the next step
steps_done      dw 0
timeouts        dw 0
ended           dw 0
snaps           dw 0
press_step      dw 0                    ; the PRESS step under way, 0 when none
pressing        dw 0                    ; its next scan code
press_left      db 0                    ; how many are still to be raised

int_1c:
    pushf
    call far [cs:old_1c]
    push ds
    push es
    push ax
    push bx
    push cx
    push dx
    push si
    push di
    push cs
    pop ds
    cmp byte [busy], 0
    jne .out
    mov byte [busy], 1
    cmp word [waiting], 0
    je .step
    dec word [waiting]
    jmp .free
.step:
    mov si, [cursor]
    mov al, [si]
    cmp al, STEP_WAIT
    je .wait
    cmp al, STEP_KEY
    je .key
    cmp al, STEP_SNAP
    je .snap
    cmp al, STEP_UNTIL
    je .until
    cmp al, STEP_PRESS
    je .press
    mov word [ended], 1
    jmp .free
.wait:
    mov ax, [si + 1]
    mov [waiting], ax
    add si, 3
    call next
    jmp .free
.key:
    mov ax, [si + 1]
    call store_key
    jc .free                            ; the ring is full: next tick
    add si, 3
    call next
    jmp .step
.snap:
    call snapshot
    inc si
    call next
    jmp .step
.until:
    call screen_shows
    je .shown
    inc word [until_ticks]
    mov ax, [until_ticks]
    cmp ax, [si + 4]
    jb .free
    inc word [timeouts]
.shown:
    mov word [until_ticks], 0
    xor ax, ax
    mov al, [si + 3]
    add si, ax
    add si, 6
    call next
    jmp .step
.press:
    cmp [press_step], si
    je .pressing
    mov [press_step], si
    lea ax, [si + 2]
    mov [pressing], ax
    mov al, [si + 1]
    mov [press_left], al
    call raise_scan_code
    jmp .free
.pressing:
    cmp byte [press_left], 0
    jne .free                           ; the codes still come: next tick
    mov word [press_step], 0
    xor ax, ax
    mov al, [si + 1]
    add si, ax
    add si, 2
    call next
    jmp .step
.free:
    mov byte [busy], 0
.out:
    pop di
    pop si
    pop dx
    pop cx
    pop bx
    pop ax
    pop es
    pop ds
    iret

next:
    mov [cursor], si
    inc word [steps_done]
    ret

int_2f:
    cmp ax, IDENTITY
    jne .chain
    mov ax, ANSWER
    push cs
    pop es
    iret
.chain:
    jmp far [cs:old_2f]

; The keyboard intercept: while a PRESS step runs, the byte the BIOS read
; is the next scan code, and the one after it is raised.
int_15:
    cmp ah, 4Fh
    jne .chain
    cmp byte [cs:press_left], 0
    je .chain
    push si
    mov si, [cs:pressing]
    mov al, [cs:si]
    inc si
    mov [cs:pressing], si
    pop si
    dec byte [cs:press_left]
    jz .last
    push ax
    call raise_scan_code
    pop ax
.last:
    stc                                 ; the BIOS is to take the code
.chain:
    jmp far [cs:old_15]

; The keyboard answers its echo command with a byte: IRQ 1.
raise_scan_code:
    in al, KEYBOARD_STATUS
    test al, 2                          ; the controller's input buffer is full
    jnz raise_scan_code
    mov al, KEYBOARD_ECHO
    out KEYBOARD_DATA, al
    ret

; CF set when the ring has no room for AX.
store_key:
    push es
    mov bx, 40h
    mov es, bx
    mov bx, [es:1Ch]
    mov di, bx
    add bx, 2
    cmp bx, [es:82h]
    jb .in
    mov bx, [es:80h]
.in:
    cmp bx, [es:1Ah]
    je .full
    mov [es:di], ax
    mov [es:1Ch], bx
    pop es
    clc
    ret
.full:
    pop es
    stc
    ret

; ES:DI the text screen's first cell of the active page, CX the rows, DX the columns.
screen:
    mov ax, 40h
    mov es, ax
    mov dx, [es:4Ah]
    xor cx, cx
    mov cl, [es:84h]
    inc cx
    cmp cx, 2
    jae .rows
    mov cx, 25
.rows:
    mov di, [es:4Eh]
    mov ax, 0B800h
    cmp byte [es:49h], 7
    jne .colour
    mov ax, 0B000h
.colour:
    mov es, ax
    ret

snapshot:
    cmp word [snaps], MAX_SLOTS
    jae .full
    push si
    mov ax, [snaps]
    mov bx, SLOT_BYTES
    mul bx
    add ax, slots
    mov bx, ax
    call screen
    mov [bx], cx
    mov [bx + 2], dx
    mov ax, cx
    mul dx                              ; cells
    mov cx, ax
    push ds
    push es
    pop ds
    pop es
    mov si, di
    lea di, [bx + 4]
    cld
    rep movsw
    push es
    pop ds
    pop si
    inc word [snaps]
.full:
    ret

; ZF set when the screen shows the step's text at its row and column.
screen_shows:
    push si
    call screen
    mov al, [si + 1]                    ; row
    xor ah, ah
    mul dx
    xor bx, bx
    mov bl, [si + 2]
    add ax, bx
    shl ax, 1
    add di, ax
    xor cx, cx
    mov cl, [si + 3]
    add si, 6
.compare:
    jcxz .equal
    mov al, [si]
    cmp al, [es:di]
    jne .differ
    inc si
    add di, 2
    dec cx
    jmp .compare
.equal:
    xor ax, ax                          ; ZF set
.differ:
    pop si
    ret

; ---- Not resident ------------------------------------------------------------

install:
    mov si, 81h
.blank:
    lodsb
    cmp al, ' '
    je .blank
    cmp al, 13
    je usage
    cmp al, 'W'
    jne .load
    cmp byte [si], 13
    je write_out
.load:
    dec si
    mov dx, si
.name:
    lodsb
    cmp al, 13
    je .named
    cmp al, ' '
    jne .name
.named:
    mov byte [si - 1], 0
    mov ax, 3D00h
    int 21h
    jc usage
    mov bx, ax
    mov dx, schedule
    mov cx, MAX_SCHEDULE
    mov ah, 3Fh
    int 21h
    jc usage
    mov ah, 3Eh
    int 21h
    mov ax, 351Ch
    int 21h
    mov [old_1c], bx
    mov [old_1c + 2], es
    mov ax, 352Fh
    int 21h
    mov [old_2f], bx
    mov [old_2f + 2], es
    mov ax, 3515h
    int 21h
    mov [old_15], bx
    mov [old_15 + 2], es
    mov dx, int_1c
    mov ax, 251Ch
    int 21h
    mov dx, int_2f
    mov ax, 252Fh
    int 21h
    mov dx, int_15
    mov ax, 2515h
    int 21h
    mov dx, resident_end + 15
    mov cl, 4
    shr dx, cl
    mov ax, 3100h
    int 21h

usage:
    FAIL_WITH usage_text

; The resident copy's snapshots and state, written as files.
write_out:
    mov ax, IDENTITY
    int 2Fh
    cmp ax, ANSWER
    jne usage
    push es
    pop ds                              ; the resident copy's data
    mov byte [busy], 1
    xor bp, bp
.slot:
    cmp bp, [snaps]
    jae .state
    mov ax, bp
    add al, '0'
    mov [cs:snap_name + 4], al
    mov ax, bp
    mov bx, SLOT_BYTES
    mul bx
    add ax, slots
    mov si, ax
    mov ax, [si]
    mul word [si + 2]
    shl ax, 1
    add ax, 4
    mov cx, ax
    mov dx, snap_name
    call write_file
    inc bp
    jmp .slot
.state:
    mov si, steps_done
    mov cx, 6
    mov dx, state_name
    call write_file
    mov ax, 4C00h
    int 21h

; Creates the file named at CS:DX and writes DS:SI, CX bytes into it.
write_file:
    push ds
    push cx
    push cs
    pop ds
    xor cx, cx
    mov ah, 3Ch
    int 21h
    pop cx
    pop ds
    jc .failed
    mov bx, ax
    mov dx, si
    mov ah, 40h
    int 21h
    mov ah, 3Eh
    int 21h
.failed:
    ret

usage_text      db 'PLAY FILE, or PLAY W', 13, 10, '$'
snap_name       db 'SNAP0.BIN', 0
state_name      db 'PLAY.BIN', 0

; The schedule and the snapshots, in the memory beyond the file; the
; installing code before them stays resident with them.
section .bss
schedule        resb MAX_SCHEDULE
slots           resb MAX_SLOTS * SLOT_BYTES
resident_end:
