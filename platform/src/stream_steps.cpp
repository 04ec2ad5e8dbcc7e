// The step variant's report of a stream operation (platform/stream_steps.h), in its library
// only: the state in the host's bits, and nothing told of an operation that a throw ends or
// that a destructor runs while one unwinds.
#include "platform/stream_steps.h"

#include <exception>

#include "platform/ios.h"
#include "system_steps.h"

namespace platform::detail {

namespace {

int host_state_of(ios::iostate state) noexcept {
    return ((state & ios::badbit) != 0 ? system_steps::bad : 0) |
           ((state & ios::eofbit) != 0 ? system_steps::end_of_input : 0) |
           ((state & ios::failbit) != 0 ? system_steps::failed : 0);
}

}  // namespace

void report_step(const char* operation, const ios& stream) noexcept {
    if (std::uncaught_exceptions() != 0) {
        return;
    }
    system_steps::report_step(operation, stream.rdbuf(), host_state_of(stream.rdstate()));
}

}  // namespace platform::detail
