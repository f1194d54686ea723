[main | ATmega8 program skeleton: vectors, stack, timer 0, main loop]
; Program skeleton for the ATmega8 with avra.
.include "m8def.inc"

.def	temp	= r16
.def	count	= r17

.cseg
.org	0x0000
	rjmp	reset			; reset
.org	OVF0addr
	rjmp	timer0_ovf		; timer 0 overflow

reset:	ldi	temp, high(RAMEND)	; stack at the end of RAM
	out	SPH, temp
	ldi	temp, low(RAMEND)
	out	SPL, temp
	ser	temp
	out	DDRB, temp		; port B: outputs
	ldi	temp, (1 << CS02) | (1 << CS00)
	out	TCCR0, temp
	ldi	temp, (1 << TOIE0)
	out	TIMSK, temp
	sei
loop:	rcall	delay
	in	temp, PORTB
	com	temp
	out	PORTB, temp
	rjmp	loop

; Timer 0 overflow: saves SREG.
timer0_ovf:
	push	temp
	in	temp, SREG
	push	temp
	pop	temp
	out	SREG, temp
	pop	temp
	reti

; Delay: about 256 * 255 * 3 cycles.
delay:	ldi	count, 255
delay1:	clr	temp
delay2:	dec	temp
	brne	delay2
	dec	count
	brne	delay1
	ret

[inc | Include the device definitions]
.include "m8def.inc"

[isr | Interrupt handler that saves SREG]
handler:
	push	temp
	in	temp, SREG
	push	temp
	; handler
	pop	temp
	out	SREG, temp
	pop	temp
	reti

[delay | Nested delay loop]
delay:	ldi	count, 255
delay1:	clr	temp
delay2:	dec	temp
	brne	delay2
	dec	count
	brne	delay1
	ret

[stack | Stack pointer at the end of RAM]
	ldi	temp, high(RAMEND)
	out	SPH, temp
	ldi	temp, low(RAMEND)
	out	SPL, temp
