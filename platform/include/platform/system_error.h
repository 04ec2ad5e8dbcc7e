// Reporting a failure of the system that the program itself has met, such as a data file that
// cannot be opened.
#pragma once

namespace platform {

// Writes out what cout still holds, then one line on standard error: the program's name, the
// subject and the system's reason for the errno value error ("fileecho: TEXT: Is a
// directory"). The program then ends with a non-zero status of its own choosing.
void report_system_error(const char* subject, int error);

}  // namespace platform
