[main | Program skeleton: vectors, stack, timer 0, main loop]
; Program skeleton for the 8051 with as31.
	.org	0x0000
	ljmp	start			; reset
	.org	0x000B
	ljmp	timer0			; timer 0 overflow
	.org	0x0030
start:	mov	sp, #0x5F		; stack above the register banks
	mov	tmod, #0x01		; timer 0, mode 1
	setb	et0
	setb	ea
	setb	tr0
loop:	acall	delay
	cpl	p1.0
	sjmp	loop

; Timer 0 overflow: reload and return.
timer0:	push	psw
	push	acc
	mov	th0, #0x3C
	mov	tl0, #0xB0
	pop	acc
	pop	psw
	reti

; Delay: about R7 * 256 * 2 machine cycles.
delay:	mov	r7, #200
delay1:	mov	r6, #0
delay2:	djnz	r6, delay2
	djnz	r7, delay1
	ret
	.end

[inc | Include a file (as31 reads .inc, indented)]
	.inc "regs.inc"

[isr | Interrupt handler that saves PSW and ACC]
isr:	push	psw
	push	acc
	; handler
	pop	acc
	pop	psw
	reti

[delay | Nested DJNZ delay loop]
delay:	mov	r7, #200
delay1:	mov	r6, #0
delay2:	djnz	r6, delay2
	djnz	r7, delay1
	ret

[table | Look-up table read with MOVC]
table:	mov	dptr, #digits
	movc	a, @a+dptr
	ret
digits:	.byte	0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F

[equ | Constant and bit names]
	.equ	count, 10
	.flag	led, p1.0
