; blink a LED on P1.0, with a few mistakes
        .module blink
        .area   CSEG    (ABS,CODE)
        .org    0x0000
start:  mov     a, #10
        mov     r0, a
        movx    @dptr, a
        mov     b, #300
        bogus   r1, r2
        mov     a, @r5
        sjmp    start
