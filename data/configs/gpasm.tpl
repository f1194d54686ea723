[main | PIC16F84A program skeleton: config, reset and interrupt vectors]
; Program skeleton for the PIC16F84A with gpasm.
	list	p=16f84a
	errorlevel	-302
#include <p16f84a.inc>
	__config _XT_OSC & _WDT_OFF & _PWRTE_ON & _CP_OFF

	cblock	0x0C
	w_save
	status_save
	count1
	count2
	endc

	org	0x000
	goto	start			; reset

	org	0x004			; interrupt: save W and STATUS
	movwf	w_save
	swapf	STATUS, W
	movwf	status_save
	bcf	INTCON, T0IF
	swapf	status_save, W
	movwf	STATUS
	swapf	w_save, F
	swapf	w_save, W
	retfie

start:	banksel	TRISB
	clrf	TRISB			; port B: outputs
	banksel	PORTB
	clrf	PORTB
loop:	call	delay
	comf	PORTB, F
	goto	loop

; Delay: about 256 * 256 * 3 cycles.
delay:	clrf	count1
	clrf	count2
delay1:	decfsz	count1, F
	goto	delay1
	decfsz	count2, F
	goto	delay1
	return

	end

[inc | Include the processor header]
#include <p16f84a.inc>

[isr | Interrupt entry that saves W and STATUS]
	org	0x004
	movwf	w_save
	swapf	STATUS, W
	movwf	status_save
	; handler
	swapf	status_save, W
	movwf	STATUS
	swapf	w_save, F
	swapf	w_save, W
	retfie

[delay | Two-counter delay loop]
delay:	clrf	count1
	clrf	count2
delay1:	decfsz	count1, F
	goto	delay1
	decfsz	count2, F
	goto	delay1
	return

[cblock | Block of file registers]
	cblock	0x0C
	count1
	count2
	endc
