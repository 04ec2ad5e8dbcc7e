/* The least work integer extraction can do: read standard input in 64 KiB blocks and fold the
 * decimal digits modulo 65536. */
#include <stdio.h>
#include <unistd.h>

int main(void) {
    static char block[64 * 1024];
    unsigned folded = 0;
    ssize_t count;
    while ((count = read(0, block, sizeof block)) > 0) {
        for (ssize_t i = 0; i < count; ++i) {
            unsigned digit = (unsigned)(block[i] - '0');
            if (digit < 10) {
                folded = (folded * 10 + digit) & 0xFFFFu;
            }
        }
    }
    printf("%u\n", folded);
    return 0;
}
