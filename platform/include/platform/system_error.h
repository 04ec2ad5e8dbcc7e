// Reporting a failure that the program itself has met, such as a data file that cannot be
// opened.
//
// A failure is an error value: the system's own error number, always positive, or one of the
// platform's own reasons (reason.h).
#pragma once

#include "platform/language.h"  // first: a build in an older C++ or another library stops there
#include "platform/reason.h"

namespace platform {

// The words for an error value: the system's own for its error numbers ("Is a directory").
const char* describe(int error) noexcept;

// Writes out what cout still holds, then one line on standard error: the program's name, the
// subject and the words for the error ("fileecho: TEXT: Is a directory"). The program then
// ends with a non-zero status of its own choosing.
void report_system_error(const char* subject, int error);

}  // namespace platform
