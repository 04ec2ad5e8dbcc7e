// WASI has no copy_file_range, and its C library declares none, but libc++'s file system
// library calls it wherever the C library is musl. Failing with ENOSYS sends
// std::filesystem::copy_file to its plain read-and-write copy, as on a kernel without the call.
#pragma once

#include <errno.h>
#include <sys/types.h>

static inline ssize_t copy_file_range(int, off_t*, int, off_t*, size_t, unsigned) {
    errno = ENOSYS;
    return -1;
}
