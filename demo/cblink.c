/* CBLINK: the same LED in C for sdcc (sdcc -mmcs51 cblink.c). */
#include <8051.h>

static void delay(unsigned char count)
{
    unsigned char inner;
    while (count--)
        for (inner = 0; inner < 255; inner++)
            ;
}

void main(void)
{
    for (;;) {
        P1_0 = !P1_0;
        delay(200);
    }
}
