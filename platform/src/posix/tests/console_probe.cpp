// A program for the POSIX terminal tests (test_console.py): says when it begins the
// platform's key wait and when the wait is over, then reads one line and shows it, so that the
// tests see the wait itself: the terminal's settings during and after it, the bytes of a key
// that it takes and those it leaves for the next read, and the signals that end or stop it.
#include <platform/console.h>
#include <platform/iostream.h>

int main() {
    platform::cout << "waiting\n";
    platform::wait_for_key();
    platform::cout << "done\n";
    char line[32] = "";
    platform::cin.getline(line, sizeof line);
    platform::cout << "then: " << line << "\n";
    return 0;
}
