#pragma once

#include <platform/iostream.h>

struct announcer {
    const char* text;
    ~announcer() { platform::cout << text; }
};
