// Descriptors for the platform's tests on every system: an anonymous file with given bytes, a
// pipe, and reading a file's bytes without moving its position.
#pragma once

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cstdio>
#else
#include <unistd.h>
#endif
#ifdef __linux__
#include <sys/mman.h>
#endif

#include <cstdlib>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace platform::testing {

#ifdef _WIN32
inline long read_fd(int fd, void* buffer, std::size_t length) {
    return ::_read(fd, buffer, static_cast<unsigned>(length));
}
inline long write_fd(int fd, const void* bytes, std::size_t length) {
    return ::_write(fd, bytes, static_cast<unsigned>(length));
}
inline long long seek_fd(int fd, long long offset, int whence) {
    return ::_lseeki64(fd, offset, whence);
}
inline int close_fd(int fd) {
    return ::_close(fd);
}
inline int make_pipe(int ends[2]) {
    return ::_pipe(ends, 4096, _O_BINARY);
}
#else
inline long read_fd(int fd, void* buffer, std::size_t length) {
    return static_cast<long>(::read(fd, buffer, length));
}
inline long write_fd(int fd, const void* bytes, std::size_t length) {
    return static_cast<long>(::write(fd, bytes, length));
}
inline long long seek_fd(int fd, long long offset, int whence) {
    return ::lseek(fd, static_cast<off_t>(offset), whence);
}
inline int close_fd(int fd) {
    return ::close(fd);
}
inline int make_pipe(int ends[2]) {
    return ::pipe(ends);
}
#endif

// A file that no name leads to, holding bytes, at position 0; it vanishes when closed. On
// Linux it lives in memory (memfd_create); elsewhere it is a temporary file deleted on close.
inline int anonymous_file(std::string_view bytes) {
#if defined(__linux__)
    const int fd = ::memfd_create("scratch", 0);
#elif defined(_WIN32)
    char name[L_tmpnam_s] = {};
    const char* folder = std::getenv("TEMP");
    std::string path;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        EXPECT_EQ(::tmpnam_s(name, sizeof name), 0);
        path = std::string(folder != nullptr ? folder : ".") + "\\" +
               (name[0] == '\\' ? name + 1 : name);
        fd = ::_open(path.c_str(), _O_RDWR | _O_BINARY | _O_CREAT | _O_EXCL | _O_TEMPORARY,
                     _S_IREAD | _S_IWRITE);
    }
#else
    char pattern[] = "/tmp/scratch-XXXXXX";
    const int fd = ::mkstemp(pattern);
    if (fd >= 0) {
        ::unlink(pattern);
    }
#endif
    EXPECT_GE(fd, 0);
    EXPECT_EQ(write_fd(fd, bytes.data(), bytes.size()), static_cast<long>(bytes.size()));
    EXPECT_EQ(seek_fd(fd, 0, SEEK_SET), 0);
    return fd;
}

// The whole content of a file, its position left where it was.
inline std::string content_of(int fd) {
    const long long saved = seek_fd(fd, 0, SEEK_CUR);
    seek_fd(fd, 0, SEEK_SET);
    std::string bytes;
    char chunk[4096];
    long count = 0;
    while ((count = read_fd(fd, chunk, sizeof chunk)) > 0) {
        bytes.append(chunk, static_cast<std::size_t>(count));
    }
    seek_fd(fd, saved, SEEK_SET);
    return bytes;
}

}  // namespace platform::testing
