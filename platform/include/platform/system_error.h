// Reporting a failure that the program itself has met, such as a data file that cannot be
// opened.
//
// A failure is an error value: the system's own error number, always positive, or one of the
// platform's own reasons below, for what the system does not count as an error.
#pragma once

namespace platform {

namespace reason {
inline constexpr int symbolic_link = -1;       // the name is a symbolic link
inline constexpr int not_regular_file = -2;    // a FIFO, a device, a socket ...
inline constexpr int same_as_output = -3;      // the file is standard output itself
inline constexpr int changed_while_read = -4;  // a block read again was no longer there
inline constexpr int no_access_mode = -5;      // opened neither for reading nor for writing
inline constexpr int directory = -6;           // a folder, where the system has no word for it
}  // namespace reason

// The words for an error value: the system's own for its error numbers ("Is a directory").
const char* describe(int error) noexcept;

// Writes out what cout still holds, then one line on standard error: the program's name, the
// subject and the words for the error ("fileecho: TEXT: Is a directory"). The program then
// ends with a non-zero status of its own choosing.
void report_system_error(const char* subject, int error);

}  // namespace platform
