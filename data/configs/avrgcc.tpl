[main | C program skeleton for the ATmega8: blink PB0]
/* Program skeleton for the ATmega8 with avr-gcc and avr-libc. */
#define F_CPU 1000000UL
#include <avr/io.h>
#include <util/delay.h>

int main(void)
{
    DDRB |= _BV(PB0);
    for (;;) {
        PORTB ^= _BV(PB0);
        _delay_ms(500);
    }
}

[inc | Include the device registers]
#include <avr/io.h>

[isr | Interrupt handler (avr/interrupt.h)]
ISR(TIMER0_OVF_vect)
{
}
