/* A hello world in C stdio: the yardstick for a static program's size (static_size.sh). */
#include <stdio.h>

int main(void) {
    printf("hello, world\n");
    return 0;
}
