; BUSY.COM: DOS busy for the DOSBox tests, whose DOS never is at a tick.
; Holds DOS's busy flag (InDOS) at 1 for 40 ticks, as DOS inside a call
; would, then calls DOS's idle interrupt (INT 28h) at every tick for 60
; more with the flag still 1, as DOS waiting for a key does, and lets the
; flag go. The top right corner shows the phase: BUSY, IDLE, FREE.
org 100h
cpu 386

BUSY_TICKS      equ 40
IDLE_TICKS      equ 60

    mov si, busy_text
    call show
    mov ah, 34h
    int 21h                             ; ES:BX the busy flag
    inc byte [es:bx]
    mov cx, BUSY_TICKS
.busy:
    sti
    hlt                                 ; to the next interrupt: at most a tick
    call next_tick
    loop .busy
    mov si, idle_text
    call show
    mov cx, IDLE_TICKS
.idle:
    int 28h
    sti
    hlt
    call next_tick
    loop .idle
    dec byte [es:bx]
    mov si, free_text
    call show
    mov ax, 4C00h
    int 21h

; The four letters at SI in the top right corner.
show:
    pusha
    push es
    push 0B800h
    pop es
    mov di, 76 * 2
    mov cx, 4
    mov ah, 70h
.letter:
    lodsb
    stosw
    loop .letter
    pop es
    popa
    ret

; Waits for the BIOS tick count to change.
next_tick:
    push es
    push ax
    push 40h
    pop es
    mov ax, [es:6Ch]
.wait:
    sti
    hlt
    cmp ax, [es:6Ch]
    je .wait
    pop ax
    pop es
    ret

busy_text       db 'BUSY'
idle_text       db 'IDLE'
free_text       db 'FREE'
