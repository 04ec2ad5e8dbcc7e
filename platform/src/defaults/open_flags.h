// The POSIX open flags for the access a stream asks for, as the opens over the POSIX calls pass
// them (file_opening.cpp, and a half's own over the same calls).
#pragma once

#include <fcntl.h>

#include "system_file.h"

namespace platform::system_file::detail {

inline int access_flags(access wanted) {
    const int append = wanted.append ? O_APPEND : 0;
    if (wanted.read && wanted.write) {
        return O_RDWR | append;
    }
    return wanted.write ? O_WRONLY | append : O_RDONLY;
}

}  // namespace platform::system_file::detail
