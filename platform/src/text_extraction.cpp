// Reading a word and reading a line into a character buffer, by the console platform's rules:
// a word is cut to fit its buffer, and a full line buffer is not a failure.
#include "platform/istream.h"
#include "white_space.h"

namespace platform {

istream& istream::read_word(char* word, std::size_t capacity) {
    if (capacity == 0) {
        setstate(failbit);
        return *this;
    }
    word[0] = '\0';
    if (!may_read(read_kind::extraction) || !skip_white_space()) {
        return *this;
    }
    std::size_t length = 0;
    int c = buffer_->peek();
    while (length + 1 < capacity && c != textbuf::end_of_input && !is_white_space(c)) {
        word[length++] = static_cast<char>(c);
        c = buffer_->next();
    }
    word[length] = '\0';
    if (length == 0) {
        setstate(failbit);  // a buffer of one byte holds no word
    } else if (c == textbuf::end_of_input) {
        setstate(eofbit);
    }
    return *this;
}

istream& istream::getline(char* buffer, int16 count, char delimiter) {
    if (count < 1) {
        setstate(failbit);  // no room even for the zero byte
        return *this;
    }
    buffer[0] = '\0';
    if (!may_read(read_kind::line)) {
        return *this;
    }
    const int stop = static_cast<unsigned char>(delimiter);
    int16 stored = 0;
    while (stored < count - 1) {
        const int c = buffer_->take();
        if (c == textbuf::end_of_input) {
            setstate(stored == 0 ? eofbit | failbit : eofbit);
            break;
        }
        if (c == stop) {
            break;
        }
        buffer[stored++] = static_cast<char>(c);
    }
    buffer[stored] = '\0';
    return *this;
}

}  // namespace platform
