; BLINKY: toggles P1.0 with a software delay (8051, as31).
; Assemble: as31 -l blinky.asm  ->  blinky.hex and blinky.lst

        .equ    LED, 0x90       ; P1.0
        .equ    COUNT, 200

        .org    0x0000
        ljmp    start

; as31 numbers lines right only when includes come before the code (docs/toolchains.md)
        .inc    delay.inc

        .org    0x0030
start:  mov     sp, #0x60       ; stack above the register banks
loop:   cpl     LED             ; toggle the LED
        mov     r7, #COUNT
        acall   delay
        sjmp    loop

        .end
