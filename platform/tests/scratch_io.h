// Descriptors for the platform's tests on every system: an anonymous file with given bytes,
// and reading a file's bytes without moving its position. The system's own calls are in its
// test_system.h.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "test_system.h"

namespace platform::testing {

// A file that no name leads to, holding bytes, at position 0; it vanishes when closed.
inline int anonymous_file(std::string_view bytes) {
    const int fd = nameless_file();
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
