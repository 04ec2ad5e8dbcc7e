// The input stream: 16-bit integers, single characters, words and lines, read through a
// textbuf.
//
// Once the stream is at end of input or failed, every later read reads nothing and leaves the
// stream failed: a number keeps its value and a character buffer receives an empty text.
#pragma once

#include "platform/int16.h"
#include "platform/ios.h"
#include "platform/textbuf.h"

namespace platform {

class istream : public ios {
  public:
    constexpr explicit istream(textbuf& buffer) noexcept : buffer_(&buffer) {}

    // One integer. White space is skipped; the base comes from the prefix ("0x" or "0X"
    // hexadecimal, "0" and an octal digit octal, otherwise decimal); any number of digits is
    // taken, and the value is reduced modulo 65536 into -32768..32767 without error.
    istream& operator>>(int16& value);

    // One character, white space included; at the end of input the stream is at end of input
    // and failed, and c is unchanged.
    istream& get(char& c) {
        if (!good()) {
            setstate(failbit);
            return *this;
        }
        const int next = buffer_->take();
        if (next == textbuf::end_of_input) {
            setstate(eofbit | failbit);
        } else {
            c = static_cast<char>(next);
        }
        return *this;
    }

    textbuf* rdbuf() const noexcept { return buffer_; }

  private:
    bool skip_white_space();

    textbuf* buffer_;
};

}  // namespace platform
