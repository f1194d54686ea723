[main | C program skeleton: timer 0 interrupt and main loop]
/* Program skeleton for the 8051 with sdcc. */
#include <8051.h>

static volatile unsigned char ticks;

/* Timer 0 overflow, interrupt 1. */
void timer0_isr(void) __interrupt(1)
{
    TH0 = 0x3C;
    TL0 = 0xB0;
    ticks++;
}

static void delay(unsigned int n)
{
    while (n--) {
        __asm
            nop
        __endasm;
    }
}

void main(void)
{
    TMOD = 0x01;
    ET0 = 1;
    EA = 1;
    TR0 = 1;
    for (;;) {
        P1_0 = !P1_0;
        delay(1000);
    }
}

[inc | Include the 8051 register header]
#include <8051.h>

[isr | Interrupt function (1: timer 0, 3: timer 1, 4: serial)]
void timer0_isr(void) __interrupt(1)
{
}

[sfr | Special function register and bit at fixed addresses]
__sfr __at(0x90) PORT1;
__sbit __at(0x90) LED;

[asm | Inline assembler block]
__asm
    nop
__endasm;

[module | sdas8051 assembler module with one C-callable function]
	.module	delay
	.globl	_delay_ms
	.area	CSEG	(CODE)
; void delay_ms(unsigned char ms): the argument arrives in DPL.
_delay_ms:
	mov	a, dpl
	jz	00002$
00001$:	mov	r7, #250
00003$:	nop
	nop
	djnz	r7, 00003$
	djnz	acc, 00001$
00002$:	ret
