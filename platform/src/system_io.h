// What the shared rules need from the system: reading, writing and moving on a descriptor,
// telling a terminal apart, the system's words for a failure, and the program's name.
//
// Each system has one implementation (posix/, windows/). An error is the system's own error
// number, always positive; the functions that can fail return it (or its negation beside a
// count), so that no caller reads a global error variable.
#pragma once

#include <cstddef>

namespace platform::system_io {

inline constexpr int standard_input = 0;
inline constexpr int standard_output = 1;
inline constexpr int standard_error = 2;

// Writes all bytes, retrying after interruptions and short writes; returns 0 or the error.
int write_all(int fd, const void* bytes, std::size_t length) noexcept;

// Reads at most capacity bytes; returns the count (0 at the end of the input), or -error.
long read_some(int fd, void* buffer, std::size_t capacity) noexcept;

// Reads at most capacity bytes at offset without moving the descriptor's position; returns
// the count, or -error.
long read_at(int fd, void* buffer, std::size_t capacity, long long offset) noexcept;

// The descriptor's position, or -error.
long long position(int fd) noexcept;

// Moves the position to offset (from the start); returns 0 or the error.
int move_to(int fd, long long offset) noexcept;

// Whether the descriptor is an interactive terminal or console.
bool is_terminal(int fd) noexcept;

// Closes a descriptor that the platform opened; returns 0 or the error of the close.
int close(int fd) noexcept;

// The system's own words for an error ("No such file or directory").
const char* describe(int error) noexcept;

// The program's name as the user invoked it, without any folder (or ".exe").
const char* program_name() noexcept;

}  // namespace platform::system_io
