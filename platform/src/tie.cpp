// A stream's tie: the stream whose pending output goes out first. The buffers carry it, so that
// the reads that wait for input and the writes that go out find it where they are.
#include "platform/ios.h"
#include "platform/ostream.h"
#include "textbuf_control.h"

namespace platform {

ostream* ios::tie(ostream* stream) noexcept {
    ostream* const before = tie_;
    tie_ = stream;
    if (buffer_ == nullptr) {
        return before;
    }
    textbuf* const tied = stream != nullptr ? stream->rdbuf() : nullptr;
    detail::textbuf_control buffer(*buffer_);
    // A buffer that reaches the new one through others already writes it out first, after
    // those: cerr's reaches cout's through clog's, which keeps clog's text before cerr's. One
    // that the new one reaches in turn would close a circle, which standard C++ forbids.
    const bool reached = tied != nullptr && buffer.reaches(tied);
    const bool circle =
        tied != nullptr && (tied == buffer_ || detail::textbuf_control(*tied).reaches(buffer_));
    if (!reached && !circle) {
        buffer.tie_to(tied);
    }
    return before;
}

}  // namespace platform
