[main | C program skeleton for the STM8: blink port D bit 0]
/* Program skeleton for the STM8 with sdcc. */
#include <stdint.h>

#define PD_ODR (*(volatile uint8_t *)0x500F)
#define PD_DDR (*(volatile uint8_t *)0x5011)
#define PD_CR1 (*(volatile uint8_t *)0x5012)

static void delay(uint16_t n)
{
    while (n--)
        __asm__("nop");
}

int main(void)
{
    PD_DDR |= 0x01;
    PD_CR1 |= 0x01;
    for (;;) {
        PD_ODR ^= 0x01;
        delay(50000);
    }
}

[inc | Include the fixed-width integer types]
#include <stdint.h>
