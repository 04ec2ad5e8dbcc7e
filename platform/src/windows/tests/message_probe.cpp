// A program for the message tests: reports the error value given as its argument, with the
// subject "probe", as a program reports a failure it met.
#include <cstdlib>

#include <platform/system_error.h>

int main(int argc, char** argv) {
    if (argc != 2) {
        return 2;
    }
    platform::report_system_error("probe", std::atoi(argv[1]));
    return 1;
}
