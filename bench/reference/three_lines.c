/* The yardstick for twobase's start-up: the same three lines, written with one fputs. */
#include <stdio.h>

int main(void) {
    fputs("m = 10\nn = 20\nm * n = 200\n", stdout);
    return 0;
}
