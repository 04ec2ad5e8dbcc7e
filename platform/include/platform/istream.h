// The input stream: 16-bit integers, single characters, words and lines, read through a
// textbuf.
//
// Once the stream is at end of input or failed, every later read reads nothing: a number keeps
// its value and a character buffer receives an empty text. A line read leaves the state as it
// was; every other read leaves the stream failed.
#pragma once

#include <cstddef>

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

    // One word: white space is skipped, then characters are taken up to the next white space
    // or the end of input; that white space stays unread. The word is cut at N - 1 characters,
    // the rest of it staying unread for the next read, so the buffer is never overrun. The
    // buffer always ends with a zero byte. When the input ends before any character, the
    // buffer is empty and the stream is at end of input and failed; when it ends right after
    // the word, the stream is at end of input only.
    template <std::size_t N>
    istream& operator>>(char (&word)[N]) {
        return read_word(word, N);
    }
    istream& read_word(char* word, std::size_t capacity);

    // One line, or its first count - 1 characters. No white space is skipped; characters are
    // stored until count - 1 are stored, the delimiter is taken (it is not stored), or the
    // input ends. The character after count - 1 stored ones stays unread, even a delimiter, and
    // the stream stays good. At the end of input the stream is at end of input, and failed too
    // when nothing was stored. The buffer always ends with a zero byte; when the stream is
    // already at end of input or failed, it receives an empty text and the state is kept.
    istream& getline(char* buffer, int16 count, char delimiter = '\n');

    // One character, white space included; at the end of input the stream is at end of input
    // and failed, and c is unchanged.
    istream& get(char& c) {
        if (!may_read(read_kind::character)) {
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
    enum class read_kind : unsigned char { extraction, character, line };

    // The one guard of every read: once the stream is at end of input or failed, a read takes
    // nothing, and every read but a line read fails. An extraction with >> writes out the tied
    // stream's output first whenever it may read; the other reads leave that to the buffer,
    // which writes it out only when it has to wait for input.
    bool may_read(read_kind kind) {
        if (!good()) {
            if (kind != read_kind::line) {
                setstate(failbit);
            }
            return false;
        }
        if (kind == read_kind::extraction) {
            buffer_->flush_tie();
        }
        return true;
    }

    bool skip_white_space();

    textbuf* buffer_;
};

}  // namespace platform
