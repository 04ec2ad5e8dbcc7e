// Reading a Windows console, where Ctrl-C and Ctrl-Break can make a read return with nothing
// before the control handler has ended the program: such a read is never the end of the input.
#pragma once

#include "windows_handles.h"

namespace platform::windows {

// What a console read that returned count bytes (succeeded) or failed with error means.
enum class console_read_result {
    bytes,       // count bytes were read
    end,         // the end of the input
    failure,     // a failure, error
    read_again,  // a control event came: the handler decides, and if the program goes on, so
                 // does the reading
};

// control_event: whether a Ctrl-C or Ctrl-Break event arrived for this process around the
// read.
console_read_result judge_console_read(bool succeeded, DWORD count, DWORD error,
                                       bool control_event) noexcept;

// Reads at most capacity bytes from a console's input; returns the count, 0 at the end of the
// input, or -error. A read that a control event cut short is made again, after the event's
// handlers had their turn.
long read_console(HANDLE console, void* buffer, DWORD capacity) noexcept;

}  // namespace platform::windows
