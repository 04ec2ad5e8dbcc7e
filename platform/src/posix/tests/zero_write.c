/* Preloaded into a program: every write to standard output takes nothing and says so with 0,
   as a broken device may. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <unistd.h>

ssize_t write(int fd, const void* bytes, size_t length) {
    static ssize_t (*real_write)(int, const void*, size_t);
    if (fd == STDOUT_FILENO) {
        return 0;
    }
    if (real_write == NULL) {
        real_write = (ssize_t(*)(int, const void*, size_t))dlsym(RTLD_NEXT, "write");
    }
    return real_write(fd, bytes, length);
}
