// What the tests need of Windows: the C runtime's descriptor calls under the names the tests
// use on every system, a file that no name leads to, and the facts of its text files.
#pragma once

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace platform::testing {

inline constexpr bool crlf_line_ends = true;
// A report on standard error that is not a console goes out in the console's code page.
inline constexpr bool messages_in_utf8 = false;
inline constexpr const char* null_device = "NUL";
// What the tests may use here: copies of a descriptor and pipes (dup, dup2, pipe), a file's
// permission bits, files beyond 4 GiB, and exceptions that are caught.
inline constexpr bool has_descriptor_copies = true;
inline constexpr bool has_permission_bits = true;
inline constexpr bool has_large_files = true;
inline constexpr bool catches_exceptions = true;
// The system's error for an access that the file's rights refuse (ERROR_ACCESS_DENIED).
inline constexpr int access_denied = 5;

inline long read_fd(int fd, void* buffer, std::size_t length) {
    return ::_read(fd, buffer, static_cast<unsigned>(length));
}
inline long write_fd(int fd, const void* bytes, std::size_t length) {
    return ::_write(fd, bytes, static_cast<unsigned>(length));
}
inline long long seek_fd(int fd, long long offset, int whence) {
    return ::_lseeki64(fd, offset, whence);
}
// A seek and a read: the runtime has no read at an offset.
inline long read_at_fd(int fd, void* buffer, std::size_t length, long long offset) {
    return seek_fd(fd, offset, SEEK_SET) == offset ? read_fd(fd, buffer, length) : -1;
}
inline int close_fd(int fd) {
    return ::_close(fd);
}
inline int dup_fd(int fd) {
    return ::_dup(fd);
}
inline int dup2_fd(int fd, int to) {
    return ::_dup2(fd, to);
}
inline int make_pipe(int ends[2]) {
    return ::_pipe(ends, 4096, _O_BINARY);
}

// A new empty temporary file, open for reading and writing, or -1; it is deleted when closed.
inline int nameless_file() {
    char name[L_tmpnam_s] = {};
    const char* folder = std::getenv("TEMP");
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        if (::tmpnam_s(name, sizeof name) != 0) {
            return -1;
        }
        const std::string path = std::string(folder != nullptr ? folder : ".") + "\\" +
                                 (name[0] == '\\' ? name + 1 : name);
        fd = ::_open(path.c_str(), _O_RDWR | _O_BINARY | _O_CREAT | _O_EXCL | _O_TEMPORARY,
                     _S_IREAD | _S_IWRITE);
    }
    return fd;
}

}  // namespace platform::testing
