; blink a LED on P1.0, with a few mistakes
        .org    0
start:  mov     a, #10
        mov     r0, a
        movx    @dptr, a
        add     a, undefined_sym
        jmp     nowhere
        mov     b, #300
        bogus   r1, r2
        sjmp    start
        .end
