// A console program for the Windows terminal tests (test_console_windows.py): waits for one key
// with the platform's key wait, then tells what the console's mode and input buffer are after
// it, which no terminal shows from outside.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cstdio>

#include <platform/console.h>

int main() {
    const HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
    DWORD before = 0;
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
