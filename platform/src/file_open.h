// Opening a named file for a file stream: the rules of which files may be used, on every system
// alike, over each system's half (system_file.h).
#pragma once

#include "system_file.h"

namespace platform::file_open {

using access = system_file::access;

// Opens name and returns its descriptor, or -1 with error set to an error value (reason.h).
// Only an ordinary file of that name is opened: a symbolic link, a folder, anything else that
// is not a regular file, and the very file that standard output writes to are refused before a
// byte is read or written. An existing file keeps its content and its rights; a created file
// gets exactly the permission bits, whatever the umask, on a file system that keeps them, and
// is kept as that file system makes it on one that keeps none. The descriptor is never one of the
// standard ones (0, 1, 2), so a program started with one of them closed cannot write its console
// text into the file, and it is not inherited by programs the process starts. With empty, the file
// is emptied once it has passed every check, so that a refused file is never emptied.
int open(const char* name, access wanted, int permissions, int& error, bool empty = false) noexcept;

}  // namespace platform::file_open
