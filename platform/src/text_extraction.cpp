// Reading a word, a line and the characters before a delimiter into a character buffer, by the
// console platform's rules: a word is cut to fit its buffer, and a full line buffer is not a
// failure; and a word and a line into a string, which grows to fit.
//
// Each finds the end of what it reads in the block already read and copies the run at once, a
// block at a time, rather than taking one character after another.
#include <algorithm>
#include <cstring>
#include <string>

#include "platform/istream.h"
#include "textbuf_control.h"
#include "white_space.h"

namespace platform {

namespace {

// The unread characters in the buffer's block, at least one unless the input has ended.
struct run {
    const textbuf::cell* begin;
    const textbuf::cell* end;
};

bool next_run(detail::textbuf_control buffer, run& r) {
    if (buffer.peek() == textbuf::end_of_input) {
        return false;
    }
    r = {buffer.unread(), buffer.unread_end()};
    return true;
}

// Where the first delimiter of [begin, end) is, or end.
const textbuf::cell* find_delimiter(const textbuf::cell* begin, const textbuf::cell* end,
                                    char delimiter) {
    const void* found = std::memchr(begin, static_cast<unsigned char>(delimiter),
                                    static_cast<std::size_t>(end - begin));
    return found != nullptr ? static_cast<const textbuf::cell*>(found) : end;
}

// Where the first white space of [begin, end) is, or end.
const textbuf::cell* find_white_space(const textbuf::cell* begin, const textbuf::cell* end) {
    return std::find_if(begin, end, [](textbuf::cell c) { return is_white_space(c); });
}

const char* as_chars(const textbuf::cell* c) {
    return reinterpret_cast<const char*>(c);
}

// What a read into a character buffer met after the characters it stored.
enum class stopped_at : unsigned char { delimiter, full_buffer, end_of_input };
struct copied {
    std::size_t stored;
    stopped_at stop;
};

// Copies the characters before the delimiter into buffer, at most room of them, a run at a time;
// the delimiter stays unread. Once room are stored, the next character is looked at only when
// look_past_full is set, so that input ending right there is seen. Inline in both readers: a
// call for each line costs a short line read a tenth of its work.
[[gnu::always_inline]] inline copied copy_to_delimiter(textbuf& input, const ios& reader,
                                                       char* buffer, std::size_t room,
                                                       char delimiter, bool look_past_full) {
    copied result{0, stopped_at::full_buffer};
    run r{};
    while (result.stored < room || look_past_full) {
        if (!next_run(detail::textbuf_control(input, &reader), r)) {
            result.stop = stopped_at::end_of_input;
            break;
        }
        if (result.stored == room) {
            break;
        }
        const auto* run_end =
            r.begin + std::min(room - result.stored, static_cast<std::size_t>(r.end - r.begin));
        const auto* stop = find_delimiter(r.begin, run_end, delimiter);
        std::memcpy(buffer + result.stored, r.begin, static_cast<std::size_t>(stop - r.begin));
        result.stored += static_cast<std::size_t>(stop - r.begin);
        detail::textbuf_control(input, &reader).take_up_to(stop);
        if (stop != run_end) {
            result.stop = stopped_at::delimiter;
            break;
        }
    }
    return result;
}

}  // namespace

istream& istream::read_word(char* word, std::size_t capacity) {
    PLATFORM_STEP("read_word", *this);
    if (capacity == 0) {
        setstate(failbit);
        return *this;
    }
    word[0] = '\0';
    const streamsize width = take_width();
    if (width > 0 && static_cast<std::size_t>(width) < capacity) {
        capacity = static_cast<std::size_t>(width);
    }
    if (!start_extraction()) {
        return *this;
    }
    std::size_t length = 0;
    bool ended = false;
    run r{};
    while (length + 1 < capacity) {
        if (!next_run(detail::textbuf_control(*buffer_, this), r)) {
            ended = true;
            break;
        }
        const std::size_t room = capacity - 1 - length;
        const auto* limit = r.begin + std::min(room, static_cast<std::size_t>(r.end - r.begin));
        const auto* stop = find_white_space(r.begin, limit);
        std::memcpy(word + length, r.begin, static_cast<std::size_t>(stop - r.begin));
        length += static_cast<std::size_t>(stop - r.begin);
        detail::textbuf_control(*buffer_, this).take_up_to(stop);
        if (stop != limit) {
            break;  // the white space after the word
        }
    }
    word[length] = '\0';
    if (length == 0) {
        setstate(failbit);  // a buffer of one byte holds no word
    } else if (ended || (length + 1 == capacity && buffer_->peek(this) == textbuf::end_of_input)) {
        setstate(eofbit);
    }
    return *this;
}

// A string, unlike a character buffer, keeps its text when there is no word to read, as in
// standard C++: a read that fails leaves its variable as it was.
istream& istream::operator>>(std::string& word) {
    PLATFORM_STEP(">>", *this);
    const streamsize width = take_width();
    if (!start_extraction()) {
        return *this;
    }
    word.clear();
    const std::size_t limit = width > 0 ? static_cast<std::size_t>(width) : word.max_size();
    bool ended = false;
    run r{};
    while (word.size() < limit) {
        if (!next_run(detail::textbuf_control(*buffer_, this), r)) {
            ended = true;
            break;
        }
        const std::size_t room = limit - word.size();
        const auto* run_end = r.begin + std::min(room, static_cast<std::size_t>(r.end - r.begin));
        const auto* stop = find_white_space(r.begin, run_end);
        word.append(as_chars(r.begin), static_cast<std::size_t>(stop - r.begin));
        detail::textbuf_control(*buffer_, this).take_up_to(stop);
        if (stop != run_end) {
            break;
        }
    }
    const bool at_end =
        ended || (word.size() == limit && buffer_->peek(this) == textbuf::end_of_input);
    // Without skipws, white space first is no word. One change of state, so that exceptions()
    // sees every bit it sets.
    setstate((at_end ? eofbit : goodbit) | (word.empty() ? failbit : goodbit));
    return *this;
}

// Unlike the line read into a buffer, a line into a string fails once the stream is at the end
// of input, as in standard C++, so that while (getline(cin, line)) ends after a last line
// without its line feed, and the string keeps its text; as there, gcount() is left as it was.
istream& getline(istream& stream, std::string& line, char delimiter) {
    PLATFORM_STEP("getline", stream);
    if (!stream.may_read(istream::read_kind::character)) {
        return stream;
    }
    detail::textbuf_control buffer(*stream.rdbuf(), &stream);
    line.clear();
    bool taken = false;
    run r{};
    while (next_run(buffer, r)) {
        taken = true;
        const auto* stop = find_delimiter(r.begin, r.end, delimiter);
        line.append(as_chars(r.begin), static_cast<std::size_t>(stop - r.begin));
        if (stop != r.end) {
            buffer.take_up_to(stop + 1);  // the delimiter, taken and not stored
            return stream;
        }
        buffer.take_up_to(stop);
    }
    stream.setstate(taken ? istream::eofbit : istream::eofbit | istream::failbit);
    return stream;
}

// Like the line read, but the delimiter stays unread, and storing nothing fails.
istream& istream::get(char* buffer, streamsize count, char delimiter) {
    PLATFORM_STEP("get", *this);
    count_ = 0;
    if (count < 1) {
        setstate(failbit);  // no room even for the zero byte
        return *this;
    }
    buffer[0] = '\0';
    if (!may_read(read_kind::character)) {
        return *this;
    }
    const copied read = copy_to_delimiter(*buffer_, *this, buffer,
                                          static_cast<std::size_t>(count - 1), delimiter, true);
    buffer[read.stored] = '\0';
    count_ = static_cast<streamsize>(read.stored);
    // One change of state, so that exceptions() sees every bit it sets.
    setstate((read.stop == stopped_at::end_of_input ? eofbit : goodbit) |
             (read.stored == 0 ? failbit : goodbit));
    return *this;
}

istream& istream::getline(char* buffer, streamsize count, char delimiter) {
    PLATFORM_STEP("getline", *this);
    if (count < 1) {
        setstate(failbit);  // no room even for the zero byte
        return *this;
    }
    buffer[0] = '\0';
    count_ = 0;
    if (!may_read(read_kind::line)) {
        return *this;
    }
    const copied read = copy_to_delimiter(*buffer_, *this, buffer,
                                          static_cast<std::size_t>(count - 1), delimiter, false);
    buffer[read.stored] = '\0';
    count_ = static_cast<streamsize>(read.stored);
    if (read.stop == stopped_at::delimiter) {
        buffer_->take(this);  // the delimiter, taken and not stored
        ++count_;
    } else if (read.stop == stopped_at::end_of_input) {
        setstate(read.stored == 0 ? eofbit | failbit : eofbit);  // after the count: it may throw
    }
    return *this;
}

}  // namespace platform
