; timer setup with symbol and range mistakes
        .org    0
start:  mov     a, #10
        add     a, undefined_sym
        mov     b, #300
        ljmp    nowhere
        sjmp    start
        .end
