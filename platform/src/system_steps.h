// The seam for the step variant (stream_steps.cpp decides with it): the host that is told of
// each stream operation, given only by a half whose host answers (the WASI half's page, in its
// step mode). Which operation reports, and when, is the shared rule's.
#pragma once

namespace platform {

class textbuf;

namespace system_steps {

// The state as the host reads it, bits of its own that need none of the platform's constants.
enum host_state : int { bad = 1, end_of_input = 2, failed = 4 };

// Tells the host that operation (a static text: ">>", "getline", ...) has completed on the
// stream whose buffer is buffer, leaving it in state (host_state bits, 0 for good).
void report_step(const char* operation, const textbuf* buffer, int state) noexcept;

}  // namespace system_steps

}  // namespace platform
