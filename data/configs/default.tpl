[header | File header comment]
; ----------------------------------------------------------------------------
; File:
; Purpose:
; ----------------------------------------------------------------------------

[cheader | C file header comment]
/*
 * File:
 * Purpose:
 */

[include | C include line]
#include "board.h"

[guard | C header guard]
#ifndef NAME_H
#define NAME_H

#endif
