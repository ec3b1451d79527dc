; IDE.COM: a stand-in for the BASIC IDE in the DOSBox tests.
;
;   IDE [/S] FILE
;
; Shows the IDE's screen as the resident program reads it: the menu bar in
; row 1, the editor's frame with FILE's full path in its top border (row
; 2) and "=" in column 17 of its bottom border (the row above the last),
; FILE's first lines inside. Every key word it reads (INT 16h AH=10h, the
; extended keys included) goes into IDEKEYS.TXT as four hexadecimal digits
; and a line end, until Alt+X. F3, a name and Enter load that file, as the
; IDE's Load does. /S reads a key at most once a timer tick, as a program
; busy between its keys would, so that keys fed to it wait in the ring.
org 100h
cpu 386
%include "platform/real/kernel.inc"
%include "tools.inc"

KEY_ALT_X       equ 2D00h
KEY_F3          equ 3D00h
KEY_ENTER       equ 1C0Dh
KEY_ESC         equ 011Bh
KEY_BACKSPACE   equ 0E08h
COLUMNS         equ 80
TEXT_ATTR       equ 17h
MENU_ATTR       equ 70h
MAX_PATH        equ 80
MAX_TEXT        equ 16384

start:
    mov si, 81h
    call skip_blanks
    cmp word [si], '/S'
    jne .named
    mov byte [slow], 1
    add si, 2
    call skip_blanks
.named:
    cmp byte [si], 13
    je usage
    mov di, typed
    call copy_word
    call load
    mov dx, log_name
    xor cx, cx
    mov ah, 3Ch
    int 21h
    jc usage
    mov [log], ax
.key:
    call read_key
    cmp ax, KEY_ALT_X
    je .quit
    cmp ax, KEY_F3
    jne .key
    call read_name
    jc .key
    call load
    jmp .key
.quit:
    mov bx, [log]
    mov ah, 3Eh
    int 21h
    mov ax, 0003h                       ; a cleared screen for what runs next
    int 10h
    mov ax, 4C00h
    int 21h

usage:
    FAIL_WITH usage_text

; ---- Names -------------------------------------------------------------------

skip_blanks:
    cmp byte [si], ' '
    jne .done
    inc si
    jmp skip_blanks
.done:
    ret

; The word at SI, upper-cased, to DI, ended by a zero byte.
copy_word:
    mov cx, MAX_PATH - 1
.next:
    lodsb
    cmp al, ' '
    jbe .end
    call upper
    stosb
    loop .next
.end:
    mov byte [di], 0
    ret

upper:
    cmp al, 'a'
    jb .done
    cmp al, 'z'
    ja .done
    sub al, 'a' - 'A'
.done:
    ret

; The name after F3, typed up to Enter; CF set when Esc cancels it.
read_name:
    mov di, typed
.key:
    call read_key
    cmp ax, KEY_ESC
    je .cancel
    cmp ax, KEY_ENTER
    je .done
    cmp ax, KEY_BACKSPACE
    je .back
    cmp al, ' '
    jbe .key
    cmp di, typed + MAX_PATH - 1
    jae .key
    call upper
    stosb
    jmp .key
.back:
    cmp di, typed
    je .key
    dec di
    jmp .key
.done:
    mov byte [di], 0
    cmp di, typed
    je .cancel
    clc
    ret
.cancel:
    stc
    ret

; The typed name as a full path in `path`: the drive and the current
; directory before a name without them.
full_path:
    mov si, typed
    mov di, path
    cmp byte [si + 1], ':'
    je .copy
    mov ah, 19h
    int 21h
    add al, 'A'
    stosb
    mov al, ':'
    stosb
    cmp byte [si], '\'
    je .copy
    mov al, '\'
    stosb
    push si
    mov si, di
    xor dl, dl
    mov ah, 47h
    int 21h
    pop si
.end_of_directory:
    cmp byte [di], 0
    je .directory
    inc di
    jmp .end_of_directory
.directory:
    cmp byte [di - 1], '\'
    je .copy
    mov al, '\'
    stosb
.copy:
    lodsb
    stosb
    test al, al
    jnz .copy
    dec di
    sub di, path
    mov [path_length], di
    ret

; ---- The screen --------------------------------------------------------------

; The path's file read and the whole screen drawn for it.
load:
    call full_path
    call read_text
    call screen_rows
    mov ax, 0B800h
    mov es, ax
    xor di, di
    mov si, menu_bar
    mov ah, MENU_ATTR
    call put_row
    call top_border
    mov si, text
    mov bx, [rows]                      ; rows 3 to the one above the bottom border
    sub bx, 4
.row:
    call text_row
    dec bx
    jnz .row
    call bottom_border
    mov si, status_line
    mov ah, MENU_ATTR
    call put_row
    push ds
    pop es
    mov dh, 2                           ; the cursor at the text's start
    mov dl, 1
    xor bh, bh
    mov ah, 2
    int 10h
    ret

screen_rows:
    push es
    mov ax, 40h
    mov es, ax
    xor ax, ax
    mov al, [es:84h]
    inc ax
    cmp ax, 25
    jae .rows
    mov ax, 25
.rows:
    mov [rows], ax
    pop es
    ret

; Row DI of the screen from the text at SI, ended by a zero byte and
; padded with blanks, in attribute AH.
put_row:
    mov cx, COLUMNS
.cell:
    lodsb
    test al, al
    jnz .put
    dec si
    mov al, ' '
.put:
    stosw
    loop .cell
    ret

; ╔═...═╗ with the path centred as far as columns 3 to 70 allow.
top_border:
    mov al, 0C9h
    mov ah, TEXT_ATTR
    stosw
    mov al, 0CDh
    mov cx, COLUMNS - 2
    rep stosw
    mov al, 0BBh
    stosw
    mov ax, COLUMNS - 2                 ; first = 2 + (78 - length) / 2, 1-based
    sub ax, [path_length]
    shr ax, 1
    add ax, 2
    mov bx, 71
    sub bx, [path_length]
    cmp ax, bx
    jbe .left
    mov ax, bx
.left:
    cmp ax, 3
    jae .place
    mov ax, 3
.place:
    dec ax
    shl ax, 1
    add ax, COLUMNS * 2
    mov di, ax
    mov si, path
    mov cx, [path_length]
    mov ah, TEXT_ATTR
.char:
    lodsb
    stosw
    loop .char
    mov di, COLUMNS * 2 * 2
    ret

; ║ and the next line of the text at SI, or blanks past its end.
text_row:
    mov ah, TEXT_ATTR
    mov al, 0BAh
    stosw
    mov cx, COLUMNS - 2
.char:
    mov al, [si]
    cmp al, 13
    je .blank
    cmp al, 10
    je .blank
    test al, al
    je .blank
    inc si
    stosw
    loop .char
    jmp .rest
.blank:
    mov al, ' '
    rep stosw
.rest:
    mov al, [si]                        ; past the line's end
    test al, al
    jz .end
    inc si
    cmp al, 10
    jne .rest
.end:
    mov al, 0BAh
    stosw
    ret

; ╚═══ 1:1 =═...═╝: column 17 "=".
bottom_border:
    push di
    mov ah, TEXT_ATTR
    mov al, 0C8h
    stosw
    mov al, 0CDh
    mov cx, COLUMNS - 2
    rep stosw
    mov al, 0BCh
    stosw
    pop di
    push di
    add di, (16 - 5) * 2
    mov si, place
    mov cx, 6
.char:
    lodsb
    stosw
    loop .char
    pop di
    add di, COLUMNS * 2
    ret

; The path's file, as much as fits, ended by a zero byte; a file that
; cannot be read shows no text.
read_text:
    mov byte [text], 0
    mov dx, path
    mov ax, 3D00h
    int 21h
    jc .done
    mov bx, ax
    mov dx, text
    mov cx, MAX_TEXT - 1
    mov ah, 3Fh
    int 21h
    jc .close
    mov si, ax
    mov byte [text + si], 0
.close:
    mov ah, 3Eh
    int 21h
.done:
    ret

; ---- The keys ----------------------------------------------------------------

; AX: the next key word, logged; with /S not before the next tick.
read_key:
    cmp byte [slow], 0
    je .read
    push es
    mov ax, 40h
    mov es, ax
    mov ax, [es:6Ch]
.tick:
    cmp ax, [es:6Ch]
    je .tick
    pop es
.read:
    mov ah, 10h
    int 16h
    jmp log_key


; AX as four hexadecimal digits and a line end. Keeps every register.
log_key:
    pusha
    mov di, line + 4
    mov cx, 4
    HEX_DIGITS ax, al
    mov bx, [log]
    mov dx, line
    mov cx, 6
    mov ah, 40h
    int 21h
    popa
    ret

usage_text      db 'IDE [/S] FILE', 13, 10, '$'
log_name        db 'IDEKEYS.TXT', 0
menu_bar        db '     File     Edit     Search     Window     Help', 0
status_line     db ' F1=Help  F2=Save  F3=Load  Alt+S=Search  Alt+W=Window  F10=Menu  Alt+X=Exit', 0
place           db ' 1:1 ='
line            db '0000', 13, 10
log             dw 0
rows            dw 25
path_length     dw 0
slow            db 0

section .bss
typed           resb MAX_PATH
path            resb MAX_PATH + 70
text            resb MAX_TEXT
