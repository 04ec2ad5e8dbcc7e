// What the Windows half shares between its files: the system handle behind a C runtime
// descriptor, with the standard descriptors switched to binary mode before their first use.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace platform::windows {

// The handle of descriptor fd, or INVALID_HANDLE_VALUE when fd is not open: for standard
// input, output and error the process's standard handles, which the runtime keeps in step
// with its descriptors 0, 1 and 2; for the others the runtime's. The standard descriptors are
// put into binary mode at the runtime level the first time: the text rules are the platform's
// own (textbuf), never the runtime's.
HANDLE handle_of(int fd) noexcept;

// Whether handle is a console (an input buffer or a screen buffer). A character device such as
// NUL is no console.
bool is_console(HANDLE handle) noexcept;

}  // namespace platform::windows
