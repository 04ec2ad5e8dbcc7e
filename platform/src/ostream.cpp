// Writing text and characters, and the one writer that pads every formatted value, numbers
// included, to the width. The numbers' own texts are made in integer_output.cpp and
// floating_output.cpp, so that a program that writes no floating point carries none of its
// conversion.
#include "platform/ostream.h"

#include <cstring>
#include <string>

#include "decoded_format.h"
#include "textbuf_control.h"

namespace platform {

ostream& ostream::operator<<(const char* text) {
    PLATFORM_STEP("<<", *this);
    if (text == nullptr) {
        setstate(badbit);  // no text to write: standard C++'s streams fail so, and go on
        return *this;
    }
    return write_text(text, std::strlen(text));
}

ostream& ostream::put_checked(char c) {
    detail::put_into(*this, *buffer_, c);
    detail::operation_done(*this, *buffer_);
    return *this;
}

ostream& ostream::write_char(char c) {
    return width() != 0 ? write_padded(c) : put_checked(c);
}

ostream& ostream::operator<<(const std::string& text) {
    PLATFORM_STEP("<<", *this);
    return write_text(text.data(), text.size());
}

ostream& ostream::write_text(const char* text, std::size_t length) {
    if (width() != 0) {
        return detail::write_field(*this, detail::decode_format(*this), {text, length});
    }
    return emit(text, length);
}

ostream& ostream::write_padded(char c) {
    return detail::write_field(*this, detail::decode_format(*this), {&c, 1});
}

namespace detail {

namespace {

// Stops at the first character not delivered: a buffer that delivers none takes none later, so
// a width far beyond what the file can hold ends at once on a stream that fails.
bool write_repeated(textbuf_control buffer, char c, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        if (!buffer.put(c)) {
            return false;
        }
    }
    return true;
}

}  // namespace

ostream& write_field(ostream& stream, const decoded_format& format, const field& value) {
    textbuf& target = *stream.rdbuf();
    textbuf_control buffer(target, &stream);
    const std::size_t length = value.length + (value.point ? 1 : 0) + value.zeros;
    const std::size_t padding = format.width > length ? format.width - length : 0;
    if (padding == 0 && length == value.length) {  // most values: the text alone
        if (!buffer.write(value.text, value.length)) {
            stream.setstate(ios::badbit);
        }
        operation_done(stream, target);
        return stream;
    }
    // The text is written in two pieces around the padding: before it nothing, the whole
    // text, or the prefix; the point and the zeros go in at their place, in the first piece
    // that reaches it.
    const std::size_t before = format.adjust == decoded_format::adjustment::left ? value.length
                               : format.adjust == decoded_format::adjustment::internal
                                   ? value.prefix
                                   : 0;
    bool delivered = true;
    bool inserted = !value.point && value.zeros == 0;
    const auto write_piece = [&](std::size_t from, std::size_t to) {
        if (!inserted && value.insert_at <= to) {
            delivered = buffer.write(value.text + from, value.insert_at - from) && delivered;
            if (value.point) {
                delivered = buffer.put('.') && delivered;
            }
            delivered = write_repeated(buffer, '0', value.zeros) && delivered;
            from = value.insert_at;
            inserted = true;
        }
        delivered = buffer.write(value.text + from, to - from) && delivered;
    };
    write_piece(0, before);
    delivered = write_repeated(buffer, format.fill, padding) && delivered;
    write_piece(before, value.length);
    if (!delivered) {
        stream.setstate(ios::badbit);
    }
    operation_done(stream, target);
    return stream;
}

}  // namespace detail

ostream& ostream::flush() {
    PLATFORM_STEP("flush", *this);
    if (!buffer_->sync(this)) {
        setstate(badbit);
    }
    return *this;
}

ostream& operator<<(ostream& stream, detail::unprintable) {
    return stream;
}

ostream& endl(ostream& stream) {
    PLATFORM_STEP("endl", stream);
    return stream.put('\n').flush();
}

ostream& ends(ostream& stream) {
    PLATFORM_STEP("ends", stream);
    return stream.put('\0');
}

ostream& flush(ostream& stream) {
    PLATFORM_STEP("flush", stream);
    return stream.flush();
}

}  // namespace platform
