// The exception a stream throws when it enters a state of its exceptions() mask.
#include <cstdlib>

#include "platform/ios.h"

namespace platform {

void ios::throw_failure() const {
    const iostate thrown = state_ & exceptions_;
    const char* const what = (thrown & badbit) != 0    ? "platform stream: the stream is bad"
                             : (thrown & failbit) != 0 ? "platform stream: a read or write failed"
                                                       : "platform stream: the end of input";
#if defined(__cpp_exceptions)
    throw failure(what);
#else
    (void)what;
    std::abort();  // built without exceptions: nothing could catch it
#endif
}

}  // namespace platform
