/* The least work integer extraction can do on a decimal number: read standard input in 64 KiB
 * blocks and fold each digit into a 16-bit accumulator that wraps, as the console's 16-bit
 * integer does, stopping at the first byte that is not a digit. */
#include <stdint.h>
#include <stdio.h>
#include <unistd.h>

int main(void) {
    static unsigned char block[64 * 1024];
    uint16_t value = 0;
    ssize_t count;
    while ((count = read(STDIN_FILENO, block, sizeof block)) > 0) {
        for (ssize_t i = 0; i < count; ++i) {
            const unsigned digit = (unsigned)block[i] - '0';
            if (digit > 9) {
                goto end_of_number;
            }
            value = (uint16_t)(value * 10u + digit);
        }
    }
end_of_number:
    printf("%u\n", (unsigned)value);
    return 0;
}
