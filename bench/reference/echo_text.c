/* The least work the echo's rules allow, as the yardstick for fileecho: read the file in
 * 64 KiB blocks, drop carriage returns, stop at the first 0x1A, and write standard output in
 * 512-byte pieces, the size of the console stream's buffer. */
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

static char block[64 * 1024];

static int write_piece(const char* piece, size_t length) {
    return write(STDOUT_FILENO, piece, length) == (ssize_t)length ? 0 : -1;
}

int main(int argc, char** argv) {
    const char* name = argc > 1 ? argv[1] : "TEXT";
    int fd = open(name, O_RDONLY);
    if (fd < 0) {
        perror(name);
        return 1;
    }
    char piece[512];
    size_t used = 0;
    ssize_t count;
    while ((count = read(fd, block, sizeof block)) > 0) {
        for (ssize_t i = 0; i < count; ++i) {
            char c = block[i];
            if (c == 0x1A) {
                goto end_of_text;
            }
            if (c == '\r') {
                continue;
            }
            piece[used++] = c;
            if (used == sizeof piece) {
                if (write_piece(piece, used) != 0) {
                    return 1;
                }
                used = 0;
            }
        }
    }
end_of_text:
    return write_piece(piece, used) == 0 ? 0 : 1;
}
