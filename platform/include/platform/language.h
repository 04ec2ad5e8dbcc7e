// The language the platform is written in: C++20. Every header of the streams includes this one
// first, so that a build in an older C++ stops at one line that says so, where its first error
// would otherwise be a screenful about concepts and char8_t.
#pragma once

#if (defined(_MSVC_LANG) ? _MSVC_LANG : __cplusplus) < 202002L
#error "The console platform needs C++20: compile with -std=c++20 (in CMake, cxx_std_20)."
#include <the build stops here: see the error above>
#endif
