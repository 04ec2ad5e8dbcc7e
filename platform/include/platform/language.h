// The language the platform is written in: C++20, as g++ and clang compile it. Every header of
// the streams includes this one first, so that a build in an older C++, or with another
// compiler, stops at one line that says so, where its first error would otherwise be a
// screenful about concepts and char8_t.
#pragma once

// The compilers: g++ 12 or later and clang 14 or later, whose GNU C++ the headers use
// (__builtin_unreachable, [[gnu::always_inline]]). MSVC and clang-cl are not supported: there
// the build stops here, at one line that says so.
#if !defined(__GNUC__)
#error "The console platform builds with g++ or clang (with -std=c++20), not with this compiler."
#include <the build stops here: see the error above>
#endif

#if __cplusplus < 202002L
#error "The console platform needs C++20: compile with -std=c++20 (in CMake, cxx_std_20)."
#include <the build stops here: see the error above>
#endif

// Installed, the platform names the C++ standard library it was built with, which a program on
// it must use too; <version> tells which one this compile has.
#if __has_include("standard_library.h")
#include <version>

#include "standard_library.h"
#endif

namespace platform::detail {

// Tells the compiler what holds at this point, so that it drops the tests that follow from it.
// A condition that did not hold would make the program undefined (the sanitizer build stops
// there), so each use says why it holds.
[[gnu::always_inline]] inline void assume(bool holds) noexcept {
    if (!holds) {
        __builtin_unreachable();
    }
}

}  // namespace platform::detail
