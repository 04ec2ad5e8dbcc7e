// A console program for the Windows terminal tests (test_console.py): waits for one key
// with the platform's key wait, then tells what the console's mode and input buffer are after
// it, which no terminal shows from outside. When a console control event (Ctrl-Break, closing
// the console ...) ends the wait, its own handler, which runs after the platform's, tells the
// mode then.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cstdio>

#include <platform/console.h>

namespace {

DWORD mode_before = 0;

BOOL WINAPI report_event(DWORD event) {
    DWORD now = 0;
    ::GetConsoleMode(::GetStdHandle(STD_INPUT_HANDLE), &now);
    std::printf("control event %lu: mode %s\n", event, now == mode_before ? "restored" : "changed");
    std::fflush(stdout);
    return FALSE;
}

}  // namespace

int main() {
    const HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
    DWORD& before = mode_before;
    ::SetConsoleCtrlHandler(report_event, TRUE);
    if (::GetConsoleMode(input, &before) == 0) {
        std::printf("no console\n");
        return 2;
    }
    std::printf("waiting\n");
    std::fflush(stdout);
    platform::wait_for_key();
    DWORD after = 0;
    ::GetConsoleMode(input, &after);
    ::Sleep(300);  // whatever of the key is still on its way has arrived
    DWORD events = 0;
    ::GetNumberOfConsoleInputEvents(input, &events);
    std::printf("mode %s, %lu events left\n", after == before ? "restored" : "changed", events);
    return 0;
}
