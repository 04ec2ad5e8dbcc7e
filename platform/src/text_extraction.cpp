// Reading a word and reading a line into a character buffer, by the console platform's rules:
// a word is cut to fit its buffer, and a full line buffer is not a failure; and both into a
// string, which grows to fit.
#include <string>

#include "platform/istream.h"
#include "white_space.h"

namespace platform {

istream& istream::read_word(char* word, std::size_t capacity) {
    if (capacity == 0) {
        setstate(failbit);
        return *this;
    }
    word[0] = '\0';
    const int width = take_width();
    if (width > 0 && static_cast<std::size_t>(width) < capacity) {
        capacity = static_cast<std::size_t>(width);
    }
    if (!start_extraction()) {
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

// A string, unlike a character buffer, keeps its text when there is no word to read, as in
// standard C++: a read that fails leaves its variable as it was.
istream& istream::operator>>(std::string& word) {
    const int width = take_width();
    if (!start_extraction()) {
        return *this;
    }
    word.clear();
    const std::size_t limit = width > 0 ? static_cast<std::size_t>(width) : word.max_size();
    int c = buffer_->peek();
    while (word.size() < limit && c != textbuf::end_of_input && !is_white_space(c)) {
        word += static_cast<char>(c);
        c = buffer_->next();
    }
    if (c == textbuf::end_of_input) {
        setstate(eofbit);
    }
    if (word.empty()) {
        setstate(failbit);  // without skipws, white space first is no word
    }
    return *this;
}

// Unlike the line read into a buffer, a line into a string fails once the stream is at the end
// of input, as in standard C++, so that while (getline(cin, line)) ends after a last line
// without its line feed, and the string keeps its text; as there, gcount() is left as it was.
istream& getline(istream& stream, std::string& line, char delimiter) {
    if (!stream.may_read(istream::read_kind::character)) {
        return stream;
    }
    line.clear();
    textbuf& buffer = *stream.rdbuf();
    const int stop = static_cast<unsigned char>(delimiter);
    long long taken = 0;
    for (;;) {
        const int c = buffer.take();
        if (c == textbuf::end_of_input) {
            stream.setstate(taken == 0 ? istream::eofbit | istream::failbit : istream::eofbit);
            break;
        }
        ++taken;
        if (c == stop) {
            break;
        }
        line += static_cast<char>(c);
    }
    return stream;
}

istream& istream::getline(char* buffer, int16 count, char delimiter) {
    if (count < 1) {
        setstate(failbit);  // no room even for the zero byte
        return *this;
    }
    buffer[0] = '\0';
    shared().count = 0;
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
            shared().count = 1;  // the delimiter, taken
            break;
        }
        buffer[stored++] = static_cast<char>(c);
    }
    buffer[stored] = '\0';
    shared().count += stored;
    return *this;
}

}  // namespace platform
