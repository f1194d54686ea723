#!/usr/bin/env python3
"""Writes the instruction help of the shipped tool chains, data/help/<chain>.html (an anchor
per mnemonic and directive, for keyword help) and data/help/<chain>.fly (one line per key,
for fly help), from the tables below, so that the two stay in step.

Run from anywhere: python3 scripts/make-instruction-help.py [output directory]
(default data/help of the source tree; the tests write into a temporary one and compare).
Each entry: (name, operands, what it does, flags it changes, cycles). Cycles are machine
cycles of the classic parts (8051: 12 clocks each; PIC: 4 clocks each; AVR: clocks).
"""
import html
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = ""

I8051 = [
    ("ACALL", "addr11", "Call a subroutine in the same 2 KB page; pushes the return address (low byte first)", "", "2"),
    ("ADD", "A,Rn | A,direct | A,@Ri | A,#data", "Add the operand to A", "CY AC OV P", "1"),
    ("ADDC", "A,Rn | A,direct | A,@Ri | A,#data", "Add the operand and the carry to A", "CY AC OV P", "1"),
    ("AJMP", "addr11", "Jump within the same 2 KB page", "", "2"),
    ("ANL", "A,src | direct,A | direct,#data | C,bit | C,/bit", "Bitwise AND into the first operand; with C, AND a bit (or its complement) into the carry", "P (A) / CY (C)", "1-2"),
    ("CJNE", "A,direct,rel | A,#data,rel | Rn,#data,rel | @Ri,#data,rel", "Compare the first two operands and jump when they differ; CY is set when the first is smaller (unsigned)", "CY", "2"),
    ("CLR", "A | C | bit", "Clear A, the carry or a bit", "CY (C), P (A)", "1"),
    ("CPL", "A | C | bit", "Complement A, the carry or a bit", "CY (C), P (A)", "1"),
    ("DA", "A", "Decimal adjust A after adding two packed BCD numbers", "CY P", "1"),
    ("DEC", "A | Rn | direct | @Ri", "Subtract 1 from the operand (wraps from 00 to FF)", "P (A)", "1"),
    ("DIV", "AB", "Divide A by B unsigned: quotient to A, remainder to B; OV is set when B was 0", "CY=0 OV P", "4"),
    ("DJNZ", "Rn,rel | direct,rel", "Decrement the operand and jump when it is not zero", "", "2"),
    ("INC", "A | Rn | direct | @Ri | DPTR", "Add 1 to the operand (wraps from FF to 00); INC DPTR counts 16 bits", "P (A)", "1 (DPTR: 2)"),
    ("JB", "bit,rel", "Jump when the bit is 1", "", "2"),
    ("JBC", "bit,rel", "Jump when the bit is 1 and clear it", "", "2"),
    ("JC", "rel", "Jump when the carry is 1", "", "2"),
    ("JMP", "@A+DPTR | addr", "Jump to A+DPTR; with an address the assembler picks SJMP, AJMP or LJMP", "", "2"),
    ("JNB", "bit,rel", "Jump when the bit is 0", "", "2"),
    ("JNC", "rel", "Jump when the carry is 0", "", "2"),
    ("JNZ", "rel", "Jump when A is not zero", "", "2"),
    ("JZ", "rel", "Jump when A is zero", "", "2"),
    ("LCALL", "addr16", "Call a subroutine anywhere in the 64 KB code space", "", "2"),
    ("LJMP", "addr16", "Jump anywhere in the 64 KB code space", "", "2"),
    ("MOV", "dest,src (A, Rn, direct, @Ri, #data; DPTR,#data16; C,bit; bit,C)", "Copy a byte (or bit, or DPTR's 16 bits) from src to dest", "P (A), CY (C)", "1-2"),
    ("MOVC", "A,@A+DPTR | A,@A+PC", "Read a byte of code memory at A plus the base into A", "P", "2"),
    ("MOVX", "A,@Ri | A,@DPTR | @Ri,A | @DPTR,A", "Read or write a byte of external data memory (8-bit address in Ri with P2, or 16-bit DPTR)", "P (A)", "2"),
    ("MUL", "AB", "Multiply A by B unsigned: low byte to A, high byte to B; OV is set when the product exceeds 255", "CY=0 OV P", "4"),
    ("NOP", "", "Do nothing for one cycle", "", "1"),
    ("ORL", "A,src | direct,A | direct,#data | C,bit | C,/bit", "Bitwise OR into the first operand; with C, OR a bit (or its complement) into the carry", "P (A) / CY (C)", "1-2"),
    ("POP", "direct", "Copy the byte at SP to direct, then decrement SP", "", "2"),
    ("PUSH", "direct", "Increment SP, then copy direct to the byte at SP", "", "2"),
    ("RET", "", "Return from a subroutine (pops PC, high byte first)", "", "2"),
    ("RETI", "", "Return from an interrupt and allow interrupts of the same priority again", "", "2"),
    ("RL", "A", "Rotate A left by one bit (bit 7 to bit 0)", "P", "1"),
    ("RLC", "A", "Rotate A left through the carry", "CY P", "1"),
    ("RR", "A", "Rotate A right by one bit (bit 0 to bit 7)", "P", "1"),
    ("RRC", "A", "Rotate A right through the carry", "CY P", "1"),
    ("SETB", "C | bit", "Set the carry or a bit to 1", "CY (C)", "1"),
    ("SJMP", "rel", "Short jump, -128 to +127 bytes from the next instruction", "", "2"),
    ("SUBB", "A,Rn | A,direct | A,@Ri | A,#data", "Subtract the operand and the carry (borrow) from A", "CY AC OV P", "1"),
    ("SWAP", "A", "Exchange the two nibbles of A", "P", "1"),
    ("XCH", "A,Rn | A,direct | A,@Ri", "Exchange A with the operand", "P", "1"),
    ("XCHD", "A,@Ri", "Exchange the low nibble of A with the low nibble of the byte at @Ri", "P", "1"),
    ("XRL", "A,src | direct,A | direct,#data", "Bitwise exclusive OR into the first operand", "P (A)", "1-2"),
]

AS31 = [
    (".org", "expr", "Assemble from this code address on", "", ""),
    (".equ", "symbol, expr", "Give a symbol a value; the value must be known when the line is read", "", ""),
    (".db", "expr, ...", "Same as .byte", "", ""),
    (".dw", "expr, ...", "Same as .word", "", ""),
    (".byte", "expr or \"string\", ...", "Put bytes (and the characters of strings) into code memory", "", ""),
    (".word", "expr, ...", "Put 16-bit words into code memory, high byte first", "", ""),
    (".flag", "symbol, byte.bit", "Name a bit address (the byte must be bit-addressable)", "", ""),
    (".skip", "expr", "Advance the location counter by expr bytes (reserve space)", "", ""),
    (".end", "", "Accepted and ignored by as31", "", ""),
    (".inc", "\"file\"", "Read another source file here (include)", "", ""),
]

SDAS = [
    (".module", "name", "Name the object module", "", ""),
    (".optsdcc", "options", "Record the sdcc options the module was built for (checked by the linker)", "", ""),
    (".area", "name (options)", "Switch to a program section: CODE, DATA, ABS, OVR, REL, PAG ...", "", ""),
    (".org", "expr", "Set the location counter (only in an ABS area)", "", ""),
    (".globl", "sym, ...", "Make symbols global: exported when defined here, else imported", "", ""),
    (".local", "sym, ...", "Keep symbols local to this module", "", ""),
    (".equ", "sym, expr", "Give a symbol a value (same as sym = expr)", "", ""),
    (".gblequ", "sym, expr", "Give a symbol a value and make it global (sym == expr)", "", ""),
    (".lclequ", "sym, expr", "Give a symbol a value and keep it local (sym =: expr)", "", ""),
    (".db", "expr, ...", "Put bytes (same as .byte)", "", ""),
    (".byte", "expr, ...", "Put bytes", "", ""),
    (".fcb", "expr, ...", "Put bytes (same as .byte)", "", ""),
    (".dw", "expr, ...", "Put 16-bit words (same as .word)", "", ""),
    (".word", "expr, ...", "Put 16-bit words", "", ""),
    (".fdb", "expr, ...", "Put 16-bit words (same as .word)", "", ""),
    (".ds", "n", "Reserve n bytes", "", ""),
    (".blkb", "n", "Reserve n bytes", "", ""),
    (".blkw", "n", "Reserve n 16-bit words", "", ""),
    (".rmb", "n", "Reserve n bytes", "", ""),
    (".rs", "n", "Reserve n bytes", "", ""),
    (".ascii", "/text/", "Put the characters of a text between two equal delimiters", "", ""),
    (".str", "/text/", "Same as .ascii", "", ""),
    (".fcc", "/text/", "Same as .ascii", "", ""),
    (".ascis", "/text/", "Put a text with bit 7 set in its last character", "", ""),
    (".strs", "/text/", "Same as .ascis", "", ""),
    (".asciz", "/text/", "Put a text followed by a zero byte", "", ""),
    (".strz", "/text/", "Same as .asciz", "", ""),
    (".radix", "b|o|d|h", "Set the default radix of numbers", "", ""),
    (".even", "", "Align the location counter to an even address", "", ""),
    (".odd", "", "Align the location counter to an odd address", "", ""),
    (".bndry", "n", "Align the location counter to a multiple of n", "", ""),
    (".include", "\"file\"", "Read another source file here", "", ""),
    (".title", "text", "Title line of the listing", "", ""),
    (".sbttl", "text", "Subtitle line of the listing", "", ""),
    (".list", "", "Resume the listing", "", ""),
    (".nlist", "", "Pause the listing", "", ""),
    (".page", "", "Start a new listing page", "", ""),
    (".if", "expr", "Assemble what follows when expr is not zero", "", ""),
    (".else", "", "The other branch of a conditional", "", ""),
    (".endif", "", "End of a conditional", "", ""),
    (".iff", "", "In a conditional: assemble when its condition was false", "", ""),
    (".ift", "", "In a conditional: assemble when its condition was true", "", ""),
    (".iftf", "", "In a conditional: assemble in either case", "", ""),
    (".ifeq", "expr", "Assemble when expr is zero", "", ""),
    (".ifne", "expr", "Assemble when expr is not zero", "", ""),
    (".iflt", "expr", "Assemble when expr is below zero", "", ""),
    (".ifgt", "expr", "Assemble when expr is above zero", "", ""),
    (".ifle", "expr", "Assemble when expr is zero or below", "", ""),
    (".ifge", "expr", "Assemble when expr is zero or above", "", ""),
    (".iif", "expr, statement", "Assemble the statement when expr is not zero (one line)", "", ""),
    (".iifeq", "expr, statement", "One-line conditional: expr is zero", "", ""),
    (".iifne", "expr, statement", "One-line conditional: expr is not zero", "", ""),
    (".iiflt", "expr, statement", "One-line conditional: expr is below zero", "", ""),
    (".iifgt", "expr, statement", "One-line conditional: expr is above zero", "", ""),
    (".iifle", "expr, statement", "One-line conditional: expr is zero or below", "", ""),
    (".iifge", "expr, statement", "One-line conditional: expr is zero or above", "", ""),
    (".iiff", "statement", "One-line conditional: the enclosing condition was false", "", ""),
    (".iift", "statement", "One-line conditional: the enclosing condition was true", "", ""),
    (".iiftf", "statement", "One-line conditional: in either case", "", ""),
    (".macro", "name args", "Begin a macro definition", "", ""),
    (".endm", "", "End a macro, .rept, .irp or .irpc block", "", ""),
    (".mexit", "", "Leave the macro expansion here", "", ""),
    (".irp", "sym, a, b, ...", "Repeat the block once per argument, sym standing for it", "", ""),
    (".irpc", "sym, text", "Repeat the block once per character of text", "", ""),
    (".rept", "n", "Repeat the block n times", "", ""),
    (".narg", "sym", "In a macro: set sym to the number of arguments given", "", ""),
    (".nchr", "sym, text", "Set sym to the number of characters of text", "", ""),
    (".ntyp", "sym, arg", "Set sym to 1 when arg is absolute, else 0", "", ""),
    (".nval", "sym, arg", "Set sym to the value of arg", "", ""),
    (".mdelete", "name, ...", "Delete macro definitions", "", ""),
]

PIC14 = [
    ("ADDWF", "f,d", "Add W and f; result to W (d=0) or f (d=1)", "C DC Z", "1"),
    ("ANDWF", "f,d", "AND W with f; result to W or f", "Z", "1"),
    ("CLRF", "f", "Clear f to 0", "Z", "1"),
    ("CLRW", "", "Clear W to 0", "Z", "1"),
    ("COMF", "f,d", "Complement f; result to W or f", "Z", "1"),
    ("DECF", "f,d", "Decrement f; result to W or f", "Z", "1"),
    ("DECFSZ", "f,d", "Decrement f, skip the next instruction when the result is 0", "", "1 (2 when it skips)"),
    ("INCF", "f,d", "Increment f; result to W or f", "Z", "1"),
    ("INCFSZ", "f,d", "Increment f, skip the next instruction when the result is 0", "", "1 (2 when it skips)"),
    ("IORWF", "f,d", "Inclusive OR of W with f; result to W or f", "Z", "1"),
    ("MOVF", "f,d", "Copy f to W (d=0) or to itself (d=1, to test it)", "Z", "1"),
    ("MOVWF", "f", "Copy W to f", "", "1"),
    ("NOP", "", "Do nothing", "", "1"),
    ("RLF", "f,d", "Rotate f left through the carry; result to W or f", "C", "1"),
    ("RRF", "f,d", "Rotate f right through the carry; result to W or f", "C", "1"),
    ("SUBWF", "f,d", "Subtract W from f; result to W or f (C=1: no borrow)", "C DC Z", "1"),
    ("SWAPF", "f,d", "Exchange the nibbles of f; result to W or f", "", "1"),
    ("XORWF", "f,d", "Exclusive OR of W with f; result to W or f", "Z", "1"),
    ("BCF", "f,b", "Clear bit b of f", "", "1"),
    ("BSF", "f,b", "Set bit b of f", "", "1"),
    ("BTFSC", "f,b", "Test bit b of f, skip the next instruction when it is 0", "", "1 (2 when it skips)"),
    ("BTFSS", "f,b", "Test bit b of f, skip the next instruction when it is 1", "", "1 (2 when it skips)"),
    ("ADDLW", "k", "Add the 8-bit literal k to W", "C DC Z", "1"),
    ("ANDLW", "k", "AND the literal k with W", "Z", "1"),
    ("CALL", "k", "Call a subroutine (11-bit address; PCLATH<4:3> give the page)", "", "2"),
    ("CLRWDT", "", "Clear the watchdog timer (and its prescaler)", "TO=1 PD=1", "1"),
    ("GOTO", "k", "Jump (11-bit address; PCLATH<4:3> give the page)", "", "2"),
    ("IORLW", "k", "Inclusive OR of the literal k with W", "Z", "1"),
    ("MOVLW", "k", "Load the 8-bit literal k into W", "", "1"),
    ("RETFIE", "", "Return from an interrupt and set GIE", "", "2"),
    ("RETLW", "k", "Return from a subroutine with the literal k in W (tables)", "", "2"),
    ("RETURN", "", "Return from a subroutine", "", "2"),
    ("SLEEP", "", "Enter sleep mode (stops the oscillator)", "TO=1 PD=0", "1"),
    ("SUBLW", "k", "Subtract W from the literal k; result to W (C=1: no borrow)", "C DC Z", "1"),
    ("XORLW", "k", "Exclusive OR of the literal k with W", "Z", "1"),
    ("OPTION", "", "Copy W to the OPTION register (old parts; use MOVWF OPTION_REG)", "", "1"),
    ("TRIS", "f", "Copy W to the TRIS register of port f (old parts; use MOVWF TRISx)", "", "1"),
]

GPASM = [
    ("list", "p=part, r=radix, ...", "Listing options and the processor", "", ""),
    ("nolist", "", "Pause the listing", "", ""),
    ("include", "\"file\" | <file>", "Read another source file here", "", ""),
    ("processor", "part", "Select the processor", "", ""),
    ("radix", "hex|dec|oct", "Default radix of numbers", "", ""),
    ("errorlevel", "0|1|2, -n, +n", "Which messages are shown; -n hides message n", "", ""),
    ("__config", "[addr,] value", "Set the configuration word (14-bit parts)", "", ""),
    ("config", "SETTING = value, ...", "Set configuration bits by name (PIC18, also newer 14-bit parts)", "", ""),
    ("__fuses", "value", "Same as __config", "", ""),
    ("__idlocs", "value", "Set the ID locations", "", ""),
    ("__badram", "addr[-addr], ...", "Mark data addresses that do not exist", "", ""),
    ("__badrom", "addr[-addr], ...", "Mark code addresses that do not exist", "", ""),
    ("__maxram", "addr", "Highest data address", "", ""),
    ("__maxrom", "addr", "Highest code address", "", ""),
    ("org", "addr", "Assemble from this address on", "", ""),
    ("equ", "expr", "label equ expr: give the label a constant value", "", ""),
    ("set", "expr", "label set expr: give the label a value that may change", "", ""),
    ("constant", "name=expr, ...", "Define constants", "", ""),
    ("variable", "name[=expr], ...", "Define assembly-time variables", "", ""),
    ("cblock", "[addr]", "Begin a block of names given consecutive addresses", "", ""),
    ("endc", "", "End a cblock", "", ""),
    ("end", "", "End of the source", "", ""),
    ("banksel", "label", "Select the data bank of label (RP0/RP1 or BSR)", "", ""),
    ("bankisel", "label", "Select the bank for indirect access to label (IRP)", "", ""),
    ("pagesel", "label", "Select the code page of label (PCLATH)", "", ""),
    ("pageselw", "label", "Select the code page of label through W", "", ""),
    ("res", "n", "Reserve n words (code) or bytes (data)", "", ""),
    ("fill", "value, n", "Fill n words with value", "", ""),
    ("db", "expr, ...", "Put bytes (packed two per code word on 14-bit parts)", "", ""),
    ("dw", "expr, ...", "Put words", "", ""),
    ("dt", "expr, ...", "Put a table of RETLW instructions, one per value", "", ""),
    ("dtm", "expr, ...", "Put a table of MOVLW instructions (enhanced 14-bit parts)", "", ""),
    ("de", "expr, ...", "Put bytes into data EEPROM", "", ""),
    ("da", "\"text\", ...", "Put a text packed as two 7-bit characters per 14-bit word", "", ""),
    ("data", "expr, ...", "Put values into code memory", "", ""),
    ("if", "expr", "Assemble what follows when expr is not zero", "", ""),
    ("else", "", "The other branch of a conditional", "", ""),
    ("endif", "", "End of a conditional", "", ""),
    ("ifdef", "name", "Assemble when name is defined", "", ""),
    ("ifndef", "name", "Assemble when name is not defined", "", ""),
    ("while", "expr", "Repeat the lines up to endw while expr is not zero", "", ""),
    ("endw", "", "End of a while loop", "", ""),
    ("macro", "args", "name macro args: begin a macro", "", ""),
    ("endm", "", "End a macro", "", ""),
    ("local", "name, ...", "Names local to a macro", "", ""),
    ("exitm", "", "Leave the macro expansion here", "", ""),
    ("expand", "", "List macro expansions", "", ""),
    ("noexpand", "", "Do not list macro expansions", "", ""),
    ("messg", "\"text\"", "Print a message while assembling", "", ""),
    ("error", "\"text\"", "Report an error", "", ""),
    ("title", "\"text\"", "Title of the listing", "", ""),
    ("subtitle", "\"text\"", "Subtitle of the listing", "", ""),
    ("space", "n", "Blank lines in the listing", "", ""),
    ("page", "", "New listing page", "", ""),
    ("udata", "[addr]", "Begin a section of uninitialised data (object files)", "", ""),
    ("udata_shr", "[addr]", "Uninitialised data in the bank-shared RAM", "", ""),
    ("udata_acs", "[addr]", "Uninitialised data in the PIC18 access RAM", "", ""),
    ("udata_ovr", "[addr]", "Uninitialised data that overlays the sections of the same name", "", ""),
    ("idata", "[addr]", "Begin a section of initialised data", "", ""),
    ("idata_acs", "[addr]", "Initialised data in the PIC18 access RAM", "", ""),
    ("access_ovr", "[addr]", "Overlaid data in the PIC18 access RAM", "", ""),
    ("code", "[addr]", "Begin a code section (object files)", "", ""),
    ("code_pack", "[addr]", "Code section with bytes packed (PIC18)", "", ""),
    ("global", "name, ...", "Export names from this object", "", ""),
    ("extern", "name, ...", "Names defined in another object", "", ""),
    (".def", "name, options", "COFF debug: define a symbol with its class and type", "", ""),
    (".dim", "name, n, values", "COFF debug: auxiliary entries of a symbol", "", ""),
    (".direct", "cmd, \"text\"", "COFF debug: a command for the simulator or debugger", "", ""),
    (".eof", "", "COFF debug: end of a source file", "", ""),
    (".file", "\"name\"", "COFF debug: start of a source file", "", ""),
    (".ident", "\"text\"", "COFF debug: a comment string in the object", "", ""),
    (".line", "n", "COFF debug: the source line of the next instruction", "", ""),
    (".set", "name = expr", "COFF debug: give a symbol a value", "", ""),
    (".type", "name, type", "COFF debug: the type of a symbol", "", ""),
]

AVR = [
    ("ADC", "Rd,Rr", "Add with carry: Rd = Rd + Rr + C", "H S V N Z C", "1"),
    ("ADD", "Rd,Rr", "Add: Rd = Rd + Rr", "H S V N Z C", "1"),
    ("ADIW", "Rd,K", "Add K (0-63) to the register pair Rd+1:Rd (r24, r26, r28, r30)", "S V N Z C", "2"),
    ("AND", "Rd,Rr", "Bitwise AND: Rd = Rd & Rr", "S V=0 N Z", "1"),
    ("ANDI", "Rd,K", "AND with a constant (r16-r31)", "S V=0 N Z", "1"),
    ("ASR", "Rd", "Arithmetic shift right (bit 7 kept, bit 0 to C)", "S V N Z C", "1"),
    ("BCLR", "s", "Clear flag s of SREG", "the flag", "1"),
    ("BLD", "Rd,b", "Copy the T flag to bit b of Rd", "", "1"),
    ("BRBC", "s,k", "Branch when SREG flag s is clear (k: -64..63 words)", "", "1 (2 when taken)"),
    ("BRBS", "s,k", "Branch when SREG flag s is set", "", "1 (2 when taken)"),
    ("BRCC", "k", "Branch when the carry is clear", "", "1 (2 when taken)"),
    ("BRCS", "k", "Branch when the carry is set", "", "1 (2 when taken)"),
    ("BREAK", "", "Stop for the on-chip debugger (a NOP without one)", "", "1"),
    ("BREQ", "k", "Branch when equal (Z set)", "", "1 (2 when taken)"),
    ("BRGE", "k", "Branch when greater or equal, signed (S clear)", "", "1 (2 when taken)"),
    ("BRHC", "k", "Branch when the half carry is clear", "", "1 (2 when taken)"),
    ("BRHS", "k", "Branch when the half carry is set", "", "1 (2 when taken)"),
    ("BRID", "k", "Branch when interrupts are disabled", "", "1 (2 when taken)"),
    ("BRIE", "k", "Branch when interrupts are enabled", "", "1 (2 when taken)"),
    ("BRLO", "k", "Branch when lower, unsigned (C set)", "", "1 (2 when taken)"),
    ("BRLT", "k", "Branch when less than, signed (S set)", "", "1 (2 when taken)"),
    ("BRMI", "k", "Branch when minus (N set)", "", "1 (2 when taken)"),
    ("BRNE", "k", "Branch when not equal (Z clear)", "", "1 (2 when taken)"),
    ("BRPL", "k", "Branch when plus (N clear)", "", "1 (2 when taken)"),
    ("BRSH", "k", "Branch when same or higher, unsigned (C clear)", "", "1 (2 when taken)"),
    ("BRTC", "k", "Branch when the T flag is clear", "", "1 (2 when taken)"),
    ("BRTS", "k", "Branch when the T flag is set", "", "1 (2 when taken)"),
    ("BRVC", "k", "Branch when the overflow flag is clear", "", "1 (2 when taken)"),
    ("BRVS", "k", "Branch when the overflow flag is set", "", "1 (2 when taken)"),
    ("BSET", "s", "Set flag s of SREG", "the flag", "1"),
    ("BST", "Rr,b", "Copy bit b of Rr to the T flag", "T", "1"),
    ("CALL", "k", "Long call to a 22-bit address (parts with more than 8 KB)", "", "4"),
    ("CBI", "A,b", "Clear bit b of I/O register A (0-31)", "", "2"),
    ("CBR", "Rd,K", "Clear the bits of K in Rd (ANDI with ~K, r16-r31)", "S V=0 N Z", "1"),
    ("CLC", "", "Clear the carry", "C=0", "1"),
    ("CLH", "", "Clear the half carry", "H=0", "1"),
    ("CLI", "", "Disable interrupts", "I=0", "1"),
    ("CLN", "", "Clear the negative flag", "N=0", "1"),
    ("CLR", "Rd", "Clear Rd (EOR Rd,Rd)", "S=0 V=0 N=0 Z=1", "1"),
    ("CLS", "", "Clear the sign flag", "S=0", "1"),
    ("CLT", "", "Clear the T flag", "T=0", "1"),
    ("CLV", "", "Clear the overflow flag", "V=0", "1"),
    ("CLZ", "", "Clear the zero flag", "Z=0", "1"),
    ("COM", "Rd", "One's complement: Rd = 0xFF - Rd", "S V=0 N Z C=1", "1"),
    ("CP", "Rd,Rr", "Compare Rd with Rr (Rd - Rr, result dropped)", "H S V N Z C", "1"),
    ("CPC", "Rd,Rr", "Compare with carry (Rd - Rr - C); Z only cleared", "H S V N Z C", "1"),
    ("CPI", "Rd,K", "Compare Rd with a constant (r16-r31)", "H S V N Z C", "1"),
    ("CPSE", "Rd,Rr", "Skip the next instruction when Rd equals Rr", "", "1 (2-3 when it skips)"),
    ("DEC", "Rd", "Decrement Rd", "S V N Z", "1"),
    ("DES", "K", "One round of DES (AVR XMEGA only)", "", "1-2"),
    ("EICALL", "", "Extended indirect call to EIND:Z (parts over 128 KB)", "", "4"),
    ("EIJMP", "", "Extended indirect jump to EIND:Z (parts over 128 KB)", "", "2"),
    ("ELPM", "[Rd,Z | Rd,Z+]", "Load a program-memory byte at RAMPZ:Z (parts over 64 KB)", "", "3"),
    ("EOR", "Rd,Rr", "Exclusive OR: Rd = Rd ^ Rr", "S V=0 N Z", "1"),
    ("FMUL", "Rd,Rr", "Unsigned fractional multiply, result << 1 in r1:r0 (r16-r23)", "Z C", "2"),
    ("FMULS", "Rd,Rr", "Signed fractional multiply into r1:r0 (r16-r23)", "Z C", "2"),
    ("FMULSU", "Rd,Rr", "Signed by unsigned fractional multiply into r1:r0 (r16-r23)", "Z C", "2"),
    ("ICALL", "", "Indirect call to the address in Z", "", "3"),
    ("IJMP", "", "Indirect jump to the address in Z", "", "2"),
    ("IN", "Rd,A", "Read I/O register A (0-63) into Rd", "", "1"),
    ("INC", "Rd", "Increment Rd", "S V N Z", "1"),
    ("JMP", "k", "Long jump to a 22-bit address (parts with more than 8 KB)", "", "3"),
    ("LAC", "Z,Rd", "Load and clear: data at Z &= ~Rd, Rd gets the old value (XMEGA)", "", "2"),
    ("LAS", "Z,Rd", "Load and set: data at Z |= Rd, Rd gets the old value (XMEGA)", "", "2"),
    ("LAT", "Z,Rd", "Load and toggle: data at Z ^= Rd, Rd gets the old value (XMEGA)", "", "2"),
    ("LD", "Rd,X|X+|-X|Y|Y+|-Y|Z|Z+|-Z", "Load Rd from data memory through a pointer, with post-increment or pre-decrement", "", "2"),
    ("LDD", "Rd,Y+q | Rd,Z+q", "Load Rd from data memory at Y or Z plus q (0-63)", "", "2"),
    ("LDI", "Rd,K", "Load an 8-bit constant (r16-r31)", "", "1"),
    ("LDS", "Rd,k", "Load Rd from a 16-bit data address", "", "2"),
    ("LPM", "[Rd,Z | Rd,Z+]", "Load a program-memory byte at Z (without operands into r0)", "", "3"),
    ("LSL", "Rd", "Logical shift left (ADD Rd,Rd)", "H S V N Z C", "1"),
    ("LSR", "Rd", "Logical shift right (0 into bit 7, bit 0 to C)", "S V N=0 Z C", "1"),
    ("MOV", "Rd,Rr", "Copy Rr to Rd", "", "1"),
    ("MOVW", "Rd,Rr", "Copy the register pair Rr+1:Rr to Rd+1:Rd (even registers)", "", "1"),
    ("MUL", "Rd,Rr", "Unsigned multiply, 16-bit result in r1:r0", "Z C", "2"),
    ("MULS", "Rd,Rr", "Signed multiply into r1:r0 (r16-r31)", "Z C", "2"),
    ("MULSU", "Rd,Rr", "Signed Rd by unsigned Rr multiply into r1:r0 (r16-r23)", "Z C", "2"),
    ("NEG", "Rd", "Two's complement: Rd = 0 - Rd", "H S V N Z C", "1"),
    ("NOP", "", "Do nothing", "", "1"),
    ("OR", "Rd,Rr", "Bitwise OR: Rd = Rd | Rr", "S V=0 N Z", "1"),
    ("ORI", "Rd,K", "OR with a constant (r16-r31)", "S V=0 N Z", "1"),
    ("OUT", "A,Rr", "Write Rr to I/O register A (0-63)", "", "1"),
    ("POP", "Rd", "Pop Rd from the stack (SP is incremented first)", "", "2"),
    ("PUSH", "Rr", "Push Rr onto the stack (SP is decremented after)", "", "2"),
    ("RCALL", "k", "Relative call, -2K..2K words", "", "3"),
    ("RET", "", "Return from a subroutine", "", "4"),
    ("RETI", "", "Return from an interrupt and enable interrupts", "I=1", "4"),
    ("RJMP", "k", "Relative jump, -2K..2K words", "", "2"),
    ("ROL", "Rd", "Rotate left through the carry (ADC Rd,Rd)", "H S V N Z C", "1"),
    ("ROR", "Rd", "Rotate right through the carry", "S V N Z C", "1"),
    ("SBC", "Rd,Rr", "Subtract with carry: Rd = Rd - Rr - C; Z only cleared", "H S V N Z C", "1"),
    ("SBCI", "Rd,K", "Subtract a constant with carry (r16-r31); Z only cleared", "H S V N Z C", "1"),
    ("SBI", "A,b", "Set bit b of I/O register A (0-31)", "", "2"),
    ("SBIC", "A,b", "Skip the next instruction when bit b of I/O register A is clear", "", "1 (2-3 when it skips)"),
    ("SBIS", "A,b", "Skip the next instruction when bit b of I/O register A is set", "", "1 (2-3 when it skips)"),
    ("SBIW", "Rd,K", "Subtract K (0-63) from the register pair Rd+1:Rd (r24, r26, r28, r30)", "S V N Z C", "2"),
    ("SBR", "Rd,K", "Set the bits of K in Rd (ORI, r16-r31)", "S V=0 N Z", "1"),
    ("SBRC", "Rr,b", "Skip the next instruction when bit b of Rr is clear", "", "1 (2-3 when it skips)"),
    ("SBRS", "Rr,b", "Skip the next instruction when bit b of Rr is set", "", "1 (2-3 when it skips)"),
    ("SEC", "", "Set the carry", "C=1", "1"),
    ("SEH", "", "Set the half carry", "H=1", "1"),
    ("SEI", "", "Enable interrupts (the next instruction runs first)", "I=1", "1"),
    ("SEN", "", "Set the negative flag", "N=1", "1"),
    ("SER", "Rd", "Set all bits of Rd (LDI Rd,0xFF, r16-r31)", "", "1"),
    ("SES", "", "Set the sign flag", "S=1", "1"),
    ("SET", "", "Set the T flag", "T=1", "1"),
    ("SEV", "", "Set the overflow flag", "V=1", "1"),
    ("SEZ", "", "Set the zero flag", "Z=1", "1"),
    ("SLEEP", "", "Enter the sleep mode chosen in the MCU control register", "", "1"),
    ("SPM", "", "Store r1:r0 into program memory at Z (self-programming)", "", "depends"),
    ("ST", "X|X+|-X|Y|Y+|-Y|Z|Z+|-Z,Rr", "Store Rr to data memory through a pointer, with post-increment or pre-decrement", "", "2"),
    ("STD", "Y+q,Rr | Z+q,Rr", "Store Rr to data memory at Y or Z plus q (0-63)", "", "2"),
    ("STS", "k,Rr", "Store Rr at a 16-bit data address", "", "2"),
    ("SUB", "Rd,Rr", "Subtract: Rd = Rd - Rr", "H S V N Z C", "1"),
    ("SUBI", "Rd,K", "Subtract a constant (r16-r31)", "H S V N Z C", "1"),
    ("SWAP", "Rd", "Exchange the nibbles of Rd", "", "1"),
    ("TST", "Rd", "Test for zero or minus (AND Rd,Rd)", "S V=0 N Z", "1"),
    ("WDR", "", "Reset the watchdog timer", "", "1"),
    ("XCH", "Z,Rd", "Exchange Rd with the data at Z (XMEGA)", "", "2"),
]

AVRA = [
    (".byte", "n", "Reserve n bytes (data segment only)", "", ""),
    (".cseg", "", "Switch to the code segment", "", ""),
    (".csegsize", "n", "Size of the code segment (AT94K parts)", "", ""),
    (".db", "expr | \"text\", ...", "Put bytes into code or EEPROM", "", ""),
    (".dw", "expr, ...", "Put 16-bit words into code or EEPROM", "", ""),
    (".def", "name = Rn", "Give a register a name", "", ""),
    (".undef", "name", "Remove a register name given by .def", "", ""),
    (".define", "name [value]", "Define a constant (1 without a value), as .equ", "", ""),
    (".device", "part", "Select the device (sets memory sizes and the instructions allowed)", "", ""),
    (".dseg", "", "Switch to the data (SRAM) segment", "", ""),
    (".eseg", "", "Switch to the EEPROM segment", "", ""),
    (".equ", "name = expr", "Give a name a constant value", "", ""),
    (".set", "name = expr", "Give a name a value that may be set again", "", ""),
    (".org", "addr", "Set the location counter of the current segment", "", ""),
    (".include", "\"file\"", "Read another source file here", "", ""),
    (".includepath", "\"dir\"", "Add a directory to look for included files in", "", ""),
    (".exit", "", "Stop reading this file", "", ""),
    (".list", "", "Resume the listing", "", ""),
    (".nolist", "", "Pause the listing", "", ""),
    (".listmac", "", "List macro expansions", "", ""),
    (".macro", "name", "Begin a macro; its arguments are @0 ... @9", "", ""),
    (".endm", "", "End a macro", "", ""),
    (".endmacro", "", "End a macro", "", ""),
    (".if", "expr", "Assemble what follows when expr is not zero", "", ""),
    (".ifdef", "name", "Assemble when name is defined", "", ""),
    (".ifndef", "name", "Assemble when name is not defined", "", ""),
    (".elif", "expr", "Else-if branch of a conditional", "", ""),
    (".elseif", "expr", "Same as .elif", "", ""),
    (".else", "", "The other branch of a conditional", "", ""),
    (".endif", "", "End of a conditional", "", ""),
    (".message", "\"text\"", "Print a message while assembling", "", ""),
    (".warning", "\"text\"", "Report a warning", "", ""),
    (".error", "\"text\"", "Report an error and stop", "", ""),
    (".pragma", "words", "Device-file notes; avra reads and ignores most of them", "", ""),
    (".overlap", "", "Allow code to overlap in the following lines", "", ""),
    (".nooverlap", "", "Report overlapping code again", "", ""),
]

CHAINS = {
    "as31": ("as31 (8051)", "The 8051 instruction set and the directives of as31", I8051, AS31, ""),
    "sdcc51": ("sdas8051 (8051, with sdcc)", "The 8051 instruction set and the directives of sdas8051", I8051, SDAS, ""),
    "gpasm": ("gpasm (PIC 14-bit)", "The 35 instructions of the 14-bit PIC cores (midrange), the older OPTION and TRIS, and the directives of gpasm", PIC14, GPASM, ""),
    "avra": ("avra (AVR)", "The AVR instruction set and the directives of avra", AVR, AVRA, "#"),
}

CYCLE_NOTE = {
    "as31": "Cycles are machine cycles of the classic 8051 (12 oscillator periods each).",
    "sdcc51": "Cycles are machine cycles of the classic 8051 (12 oscillator periods each).",
    "gpasm": "Cycles are instruction cycles (4 oscillator periods each). d=0 puts the result in W, d=1 in f.",
    "avra": "Cycles are clock cycles of the classic megaAVR parts (parts with a 22-bit PC take one more for calls and returns). Every directive may also be written with # for the dot (#define, #ifdef, #include).",
}


def fly_key(name):
    # The word fly help looks up: the token without its leading "." (or "#" stays).
    return name.lstrip(".")


def fly_text(e):
    name, ops, what, flags, cycles = e
    t = name + (" " + ops if ops else "") + " - " + what
    if flags:
        t += "; flags: " + flags
    if cycles:
        t += "; cycles: " + cycles
    return t.replace("//", "/ /")


def write_fly(stem, title, instructions, directives, hash_prefix):
    lines = ["// " + title + ": fly help, one line per key. Written by scripts/make-instruction-help.py.", ""]
    merged = {}
    order = []
    entries = list(instructions) + list(directives)
    if hash_prefix:
        entries += [("#" + d[0][1:],) + d[1:] for d in directives]
    for e in entries:
        key = fly_key(e[0]).upper()
        if key not in merged:
            merged[key] = []
            order.append(key)
        merged[key].append(fly_text(e))
    for key in order:
        lines.append(key + " " + " | ".join(merged[key]))
    with open(os.path.join(OUT, stem + ".fly"), "w", newline="\n") as f:
        f.write("\n".join(lines) + "\n")


def write_html(stem, title, subtitle, instructions, directives):
    h = html.escape
    out = [
        "<!DOCTYPE html>",
        "<html lang=\"en\"><head><meta charset=\"utf-8\"><title>" + h(title) + "</title></head><body>",
        "<!-- Written by scripts/make-instruction-help.py; change the tables there. -->",
        "<h1>" + h(title) + "</h1>",
        "<p>" + h(subtitle) + ". " + h(CYCLE_NOTE[stem]) + "</p>",
        "<h2>Index of the instructions</h2>",
        "<p>" + " ".join("<a href=\"#" + e[0] + "\">" + e[0] + "</a>" for e in instructions) + "</p>",
        "<h2>Index of the directives</h2>",
        "<p>" + " ".join("<a href=\"#" + h(e[0]) + "\">" + h(e[0]) + "</a>" for e in directives) + "</p>",
    ]
    for section, entries in (("Instructions", instructions), ("Directives", directives)):
        out.append("<h2>" + section + "</h2>")
        for name, ops, what, flags, cycles in entries:
            out.append("<h3 id=\"" + h(name) + "\">" + h(name) + (" <code>" + h(ops) + "</code>" if ops else "") + "</h3>")
            out.append("<p>" + h(what) + ".</p>")
            facts = []
            if flags:
                facts.append("Flags: " + h(flags))
            if cycles:
                facts.append("Cycles: " + h(cycles))
            if facts:
                out.append("<p>" + "; ".join(facts) + ".</p>")
    out.append("</body></html>")
    with open(os.path.join(OUT, stem + ".html"), "w", newline="\n") as f:
        f.write("\n".join(out) + "\n")


def main():
    global OUT
    OUT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "data", "help")
    os.makedirs(OUT, exist_ok=True)
    for stem, (title, subtitle, instructions, directives, hash_prefix) in CHAINS.items():
        write_html(stem, title, subtitle, instructions, directives)
        write_fly(stem, title, instructions, directives, hash_prefix)


if __name__ == "__main__":
    main()
