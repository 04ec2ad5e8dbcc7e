// Opening a named file for a file stream, each system's half of it (posix/, windows/).
#pragma once

namespace platform::file_open {

struct access {
    bool read;
    bool write;  // a file opened for writing is created when absent
};

// Opens name and returns its descriptor, or -1 with error set to an error value
// (system_error.h). Only an ordinary file of that name is opened: a symbolic link, anything
// that is not a regular file, and the very file that standard output writes to are refused
// before a byte is read or written. An existing file keeps its content and its permissions;
// a file created here gets exactly the bits in permissions (or the system's equivalent: the
// owner alone), whatever the umask. The descriptor is never one of the standard ones (0, 1,
// 2), so a program started with one of them closed cannot write its console text into the
// file, and it is not inherited by programs the process starts.
int open(const char* name, access wanted, int permissions, int& error) noexcept;

}  // namespace platform::file_open
