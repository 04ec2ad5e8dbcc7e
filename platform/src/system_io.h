// The first of the seams between the shared rules and a system's half (posix/, windows/, web/):
// reading, writing and moving on a descriptor, telling a terminal apart, the system's words for
// a failure, the program's name, and the facts of the system's text files. A half answers and
// acts; what the answers mean is decided in the shared code.
//
// An error is the system's own error number, always positive; the functions that can fail
// return it (or its negation beside a count), so that no caller reads a global error variable.
#pragma once

#include <cstddef>

namespace platform::system_io {

inline constexpr int standard_input = 0;
inline constexpr int standard_output = 1;
inline constexpr int standard_error = 2;

// Whether the system stores the end of a line in a text file as a carriage return and a line
// feed (true), or as a line feed alone.
extern const bool crlf_line_ends;

// The system's error number for a device that has no room left.
extern const int device_full;

// The system's error number for an access that the file's rights do not allow.
extern const int access_denied;

// Writes some of the bytes, at least one unless length is 0, retrying after interruptions and
// waiting while a descriptor left non-blocking has no room; returns the count, which may be 0
// for a device that takes nothing, or -error.
long write_some(int fd, const void* bytes, std::size_t length) noexcept;

// Writes some of the bytes of a message for a person to read, text in UTF-8, so that its
// characters reach the reader as they are meant (as write_some where the system takes UTF-8
// as it is); returns how many bytes were written, which may be 0 for a device that takes
// nothing, or -error.
long write_message(int fd, const void* bytes, std::size_t length) noexcept;

// Reads at most capacity bytes; returns the count (0 at the end of the input), or -error.
long read_some(int fd, void* buffer, std::size_t capacity) noexcept;

// The descriptor's position, or -error.
long long position(int fd) noexcept;

// Moves the position to offset (from the start); returns 0 or the error.
int move_to(int fd, long long offset) noexcept;

// Whether the descriptor is an interactive terminal or console.
bool is_terminal(int fd) noexcept;

// Closes a descriptor that the platform opened; returns 0 or the error of the close.
int close(int fd) noexcept;

// The system's own words for an error ("No such file or directory"), in UTF-8.
const char* describe(int error) noexcept;

// The program's name as the user invoked it, without any folder (or ".exe"), in UTF-8 where
// the system's names are characters rather than bytes.
const char* program_name() noexcept;

}  // namespace platform::system_io
