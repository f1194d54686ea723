[main | Assembler program skeleton: blink P1.0]
; Program skeleton for the 8051 with sdas8051.
	.module	main
	.area	HOME	(ABS,CODE)
	.org	0x0000
start:	cpl	p1.0
	mov	r7,#0
wait:	djnz	r7,wait
	sjmp	start

[inc | Include a file of definitions]
	.include "regs.inc"

[globl | Export a label to other modules]
	.globl	_name
