// The output stream: text, single characters and 16-bit integers, written through a textbuf.
#pragma once

#include <type_traits>

#include "platform/int16.h"
#include "platform/ios.h"
#include "platform/textbuf.h"

namespace platform {

class ostream : public ios {
public:
    constexpr explicit ostream(textbuf& buffer) noexcept : buffer_(&buffer) {}

    // A character string, up to its terminating zero byte.
    ostream& operator<<(const char* text);

    // One character, as that one byte.
    ostream& operator<<(char c) {
        put(c);
        buffer_->operation_done();
        return *this;
    }

    // Decimal, with a leading "-" when negative, without leading spaces or zeros.
    ostream& operator<<(int16 value);

    // Only the platform's integer has a written form: a wider integer is a mistake that would
    // otherwise print as a character or as a value the program cannot hold.
    template <class T>
    requires std::is_arithmetic_v<T> &&(!std::is_same_v<T, char>)ostream& operator<<(T) = delete;

    ostream& put(char c) {
        if (!buffer_->put(c)) {
            setstate(badbit);
        }
        return *this;
    }

    ostream& flush();

    textbuf* rdbuf() const noexcept { return buffer_; }

private:
    textbuf* buffer_;
};

}  // namespace platform
