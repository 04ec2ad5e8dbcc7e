#pragma once

#include <platform/iostream.h>

struct announcer {
    const char* text;
    ~announcer() { platform::cout << text; }
};

// Writes as it is made, before main: a static object of a file that may be initialised before
// the platform's own.
struct greeter {
    explicit greeter(const char* text) { platform::cout << text; }
};
