// The step variant's host: one import of the page's own (console.stream_step), beside the key
// wait's, which returns once the page lets the program go on (Next, Continue).
#include "system_steps.h"

extern "C" __attribute__((import_module("console"), import_name("stream_step"))) void
platform_stream_step(const char* operation, const platform::textbuf* buffer, int state);

namespace platform::system_steps {

void report_step(const char* operation, const textbuf* buffer, int state) noexcept {
    platform_stream_step(operation, buffer, state);
}

}  // namespace platform::system_steps
