// The platform's own reasons for a failure, for what the system does not count as an error. An
// error value is either the system's own error number, always positive, or one of these.
#pragma once

namespace platform::reason {

inline constexpr int symbolic_link = -1;       // the name is a symbolic link
inline constexpr int not_regular_file = -2;    // a FIFO, a device, a socket ...
inline constexpr int same_as_output = -3;      // the file is standard output itself
inline constexpr int changed_while_read = -4;  // a block read again was no longer there
inline constexpr int no_access_mode = -5;      // opened neither for reading nor for writing
inline constexpr int directory = -6;           // a folder
inline constexpr int other_names = -7;         // the file has more than one name (hard links)
inline constexpr int conflicting_modes = -8;   // open modes that exclude each other

}  // namespace platform::reason
