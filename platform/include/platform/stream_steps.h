// The step variant of the platform: built with PLATFORM_STREAM_STEPS (the library and every
// program on it alike), each stream operation a program calls tells the host, once it has
// completed, which operation it was, on which buffer, and the state it left (the page's step
// mode pauses there). Without the macro both macros below are empty statements, and a program
// and the library are compiled as if they were not written.
//
// Only the outermost operation reports: what a platform operation does through others (>>
// writing out its tie, << of an int16 writing its characters, endl putting and flushing) is
// part of it. A program's own operator<< is no platform operation, so each << it calls reports.
#pragma once

namespace platform {

class ios;

namespace detail {

#if defined(PLATFORM_STREAM_STEPS)

// How many platform operations are under way, the one the program called and those it calls in
// turn: a program is one thread, and the count falls back as each ends, by a throw too.
inline int operations_under_way = 0;

// Tells the host of operation on stream, unless an exception unwinds (stream_steps.cpp).
void report_step(const char* operation, const ios& stream) noexcept;

// Reports operation on stream when it goes out of scope, if it is the outermost.
class stream_step {
public:
    stream_step(const char* operation, const ios& stream) noexcept
        : operation_(operation), stream_(stream) {
        ++operations_under_way;
    }
    ~stream_step() {
        if (--operations_under_way == 0) {
            report_step(operation_, stream_);
        }
    }
    stream_step(const stream_step&) = delete;
    stream_step& operator=(const stream_step&) = delete;

private:
    const char* operation_;
    const ios& stream_;
};

// A routine of the platform's own that is no stream operation (the key wait, the console's
// ties made before main): the operations it calls are its parts, and none reports.
class no_step {
public:
    no_step() noexcept { ++operations_under_way; }
    ~no_step() { --operations_under_way; }
    no_step(const no_step&) = delete;
    no_step& operator=(const no_step&) = delete;
};

#define PLATFORM_STEP(operation, stream) \
    const ::platform::detail::stream_step platform_step_(operation, stream)
#define PLATFORM_NO_STEP() const ::platform::detail::no_step platform_step_

#else

#define PLATFORM_STEP(operation, stream) static_cast<void>(0)
#define PLATFORM_NO_STEP() static_cast<void>(0)

#endif

}  // namespace detail

}  // namespace platform
