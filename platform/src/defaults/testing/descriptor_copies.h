// Copies of a descriptor and pipes, by the POSIX calls, under the names the platform's tests use
// on every system, for the halves that have them.
#pragma once

#include <unistd.h>

namespace platform::testing {

inline int dup_fd(int fd) {
    return ::dup(fd);
}
inline int dup2_fd(int fd, int to) {
    return ::dup2(fd, to);
}
inline int make_pipe(int ends[2]) {
    return ::pipe(ends);
}

}  // namespace platform::testing
