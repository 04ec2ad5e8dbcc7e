#include "console_read.h"

namespace platform::windows {

namespace {

// Set by the control handler when a Ctrl-C or Ctrl-Break event arrives. The handler runs on a
// thread of its own, which the system starts for the event, so it may come after the read has
// returned with nothing: a read waits this long for it.
HANDLE control_event = nullptr;
constexpr DWORD control_event_wait_ms = 500;

// Notes the event and leaves it to the next handler, or to the default one, which ends the
// program as a console program ends on Ctrl-C.
BOOL WINAPI note_control_event(DWORD event) {
    if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) {
        ::SetEvent(control_event);
    }
    return FALSE;
}

// Installs the handler once, before the first console read.
void note_control_events() {
    if (control_event == nullptr) {
        control_event = ::CreateEventW(nullptr, FALSE, FALSE, nullptr);
        if (control_event != nullptr) {
            ::SetConsoleCtrlHandler(note_control_event, TRUE);
        }
    }
}

// Whether a control event has come, or comes within the wait.
bool control_event_came() {
    return control_event != nullptr &&
           ::WaitForSingleObject(control_event, control_event_wait_ms) == WAIT_OBJECT_0;
}

}  // namespace

console_read_result judge_console_read(bool succeeded, DWORD count, DWORD error,
                                       bool control_event) noexcept {
    if (succeeded && count > 0) {
        return console_read_result::bytes;
    }
    // Ctrl-C and Ctrl-Break abort a read on the newer consoles, and make it return nothing on
    // the older ones.
    if (error == ERROR_OPERATION_ABORTED || ((succeeded || error == 0) && control_event)) {
        return console_read_result::read_again;
    }
    if (succeeded || error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) {
        return console_read_result::end;
    }
    return console_read_result::failure;
}

long read_console(HANDLE console, void* buffer, DWORD capacity) noexcept {
    note_control_events();
    for (;;) {
        DWORD count = 0;
        const bool succeeded = ::ReadFile(console, buffer, capacity, &count, nullptr) != 0;
        const DWORD error = succeeded ? 0 : ::GetLastError();
        const bool nothing = succeeded ? count == 0 : error == ERROR_OPERATION_ABORTED;
        switch (judge_console_read(succeeded, count, error, nothing && control_event_came())) {
            case console_read_result::bytes:
                return static_cast<long>(count);
            case console_read_result::end:
                return 0;
            case console_read_result::failure:
                return -static_cast<long>(error != 0 ? error : ERROR_GEN_FAILURE);
            case console_read_result::read_again:
                break;
        }
    }
}

}  // namespace platform::windows
