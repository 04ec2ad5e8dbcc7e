// Opening a named file for a file stream.
#pragma once

namespace platform::file_open {

struct access {
    bool read;
    bool write;  // a file opened for writing is created when absent
};

// Opens name and returns its descriptor, or -errno. An existing file keeps its content and its
// permission bits; a file created here gets exactly the bits in permissions, whatever the
// umask. The descriptor is never one of the standard ones (0, 1, 2), so a program started with
// one of them closed cannot write its console text into the file, and it is closed on exec.
int open(const char* name, access wanted, int permissions) noexcept;

}  // namespace platform::file_open
