; BLINKY: toggles P1.0 with a software delay (8051, as31).
; Assemble: as31 -l blinky.asm  ->  blinky.hex and blinky.lst

        .equ    LED, 0x90       ; P1.0
        .equ    COUNT, 200

        .org    0x0000
        ljmp    start

        .inc    delay.inc       ; included before the code (see docs/toolchains.md)

        .org    0x0030
start:  mov     sp, #0x60       ; stack above the register banks
loop:   cpl     LED             ; toggle the LED
        mov     r7, #COUNT
        acall   delay
        sjmp    loop

        .end
