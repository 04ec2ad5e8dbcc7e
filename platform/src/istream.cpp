// The guard and white space of every extraction, and the unformatted reads: characters one by
// one, counted runs, looking ahead and giving back.
#include "platform/istream.h"

#include "textbuf_control.h"
#include "white_space.h"

namespace platform {

// Both paths return true only when a character is waiting unread, so callers may take one without
// testing for the end. At the end of input both set eofbit and failbit, and false means the state
// is already set.
bool istream::start_extraction() {
    if (!may_read(read_kind::extraction)) {
        return false;
    }
    // Flushed before the first peek, since that peek may have to wait for input.
    detail::textbuf_control(*buffer_, this).flush_ties();
    if ((flags() & skipws) == 0) {
        // With skipws off white space counts as data, so this only looks for the end and takes
        // nothing.
        if (buffer_->peek(this) == textbuf::end_of_input) {
            setstate(eofbit | failbit);
            return false;
        }
        return true;
    }
    return skip_white_space();
}

bool istream::skip_white_space() {
    detail::textbuf_control input(*buffer_, this);
    int c = buffer_->peek(this);
    while (is_white_space(c)) {
        // Takes the white space in c and looks at its successor, so the first other character
        // stays unread for the caller.
        c = input.next();
    }
    if (c == textbuf::end_of_input) {
        setstate(eofbit | failbit);
        return false;
    }
    return true;
}

// Unlike an extraction, reaching the end here sets eofbit alone: skipping nothing but white space
// is no failure. count_ is not touched.
istream& ws(istream& stream) {
    PLATFORM_STEP("ws", stream);
    if (!stream.good()) {
        stream.setstate(istream::failbit);  // as every read of a stream at the end or failed
        return stream;
    }
    detail::textbuf_control input(*stream.buffer_, &stream);
    int c = input.peek();
    while (is_white_space(c)) {
        c = input.next();
    }
    if (c == textbuf::end_of_input) {
        stream.setstate(istream::eofbit);
    }
    return stream;
}

istream& istream::read_one(char& c) {
    PLATFORM_STEP(">>", *this);
    if (start_extraction()) {
        // No test for the end: start_extraction has already seen a character waiting. When it
        // fails, c keeps its value.
        c = static_cast<char>(buffer_->take(this));
    }
    return *this;
}

istream& istream::operator>>(char& c) {
    return read_one(c);
}

istream& istream::get_checked(char& c) {
    // Reset before the guard, so that a refused read also reports 0 characters.
    count_ = 0;
    if (!may_read(read_kind::character)) {
        return *this;
    }
    const int next = buffer_->take(this);
    if (next == textbuf::end_of_input) {
        setstate(eofbit | failbit);
    } else {
        c = static_cast<char>(next);
        count_ = 1;
    }
    return *this;
}

int istream::get() {
    PLATFORM_STEP("get", *this);
    count_ = 0;
    if (!may_read(read_kind::character)) {
        return eof_value;
    }
    const int c = buffer_->take(this);
    if (c == textbuf::end_of_input) {
        setstate(eofbit | failbit);
    } else {
        count_ = 1;
    }
    return c;
}

// Takes up to count characters, the delimiter included: with "ab\ncd", a count of 10 and '\n' as
// delimiter, three are taken and "cd" is left. A count of 0 or less takes nothing.
istream& istream::ignore(streamsize count, int delimiter) {
    PLATFORM_STEP("ignore", *this);
    count_ = 0;
    if (!may_read(read_kind::character)) {
        return *this;
    }
    streamsize taken = 0;
    int c = 0;
    while (taken < count) {
        c = buffer_->take(this);
        // Tested before the delimiter, so the end is never counted as a character, even when the
        // delimiter equals end_of_input.
        if (c == textbuf::end_of_input) {
            break;
        }
        ++taken;
        if (c == delimiter) {
            break;
        }
    }
    count_ = taken;  // before the state, which may throw
    // When count runs out first, c is the last character taken, so no state is set even if the
    // input ends right there.
    if (c == textbuf::end_of_input) {
        setstate(eofbit);
    }
    return *this;
}

int istream::peek() {
    PLATFORM_STEP("peek", *this);
    count_ = 0;
    if (!good()) {
        setstate(failbit);  // as every read but the line read
        return eof_value;
    }
    const int c = buffer_->peek(this);
    if (c == textbuf::end_of_input) {
        // Without failbit: looking at the end is no failure, but the stream is no longer good and
        // the next peek fails.
        setstate(eofbit);
    }
    return c;
}

// Standard C++'s rule for giving a character back: the end of input is forgotten first, so that
// a stream that has only reached the end gives back; a failed or bad one fails again.
bool istream::may_give_back() {
    count_ = 0;
    clear(rdstate() & ~eofbit);
    if (fail()) {
        setstate(failbit);
        return false;
    }
    return true;
}

istream& istream::putback(char c) {
    PLATFORM_STEP("putback", *this);
    // The state is checked first, so a failed stream leaves the buffer alone; a buffer that
    // refuses the character sets badbit.
    if (may_give_back() && !detail::textbuf_control(*buffer_).put_back(c)) {
        setstate(badbit);
    }
    return *this;
}

istream& istream::unget() {
    PLATFORM_STEP("unget", *this);
    if (!may_give_back()) {
        return *this;
    }
    detail::textbuf_control input(*buffer_);
    const int last = input.last_taken();
    // With no last character to give back, the end marker must not be cast to a char and put back
    // as data.
    if (last == textbuf::end_of_input ||
        !detail::textbuf_control(*buffer_).put_back(static_cast<char>(last))) {
        setstate(badbit);
    }
    return *this;
}

// Takes no more than in_avail reports: with 3 available and a count of 10 it takes 3. With 0
// available it returns 0 and sets no state; a negative answer means the end.
streamsize istream::readsome(char* buffer, streamsize count) {
    PLATFORM_STEP("readsome", *this);
    count_ = 0;
    if (!may_read(read_kind::character)) {
        return 0;
    }
    const streamsize available = buffer_->in_avail();
    if (available < 0) {
        setstate(eofbit);
        return 0;
    }
    const streamsize wanted = available < count ? available : count;
    streamsize taken = 0;
    while (taken < wanted) {
        buffer[taken++] = static_cast<char>(buffer_->take(this));
    }
    count_ = taken;
    return taken;
}

// Returns -1 both for a stream that may not be read and for a failed sync; count_ keeps the value
// of the last read.
int istream::sync() {
    PLATFORM_STEP("sync", *this);
    if (!may_read(read_kind::character)) {
        return -1;
    }
    if (!buffer_->sync(this)) {
        setstate(badbit);
        return -1;
    }
    return 0;
}

// Asking for 4 characters with "ab" left stores both, sets count_ to 2, then eofbit and failbit.
// No terminating zero is added.
istream& istream::read(char* buffer, streamsize count) {
    PLATFORM_STEP("read", *this);
    count_ = 0;
    if (!may_read(read_kind::character)) {
        return *this;
    }
    streamsize taken = 0;
    while (taken < count) {
        const int c = buffer_->take(this);
        if (c == textbuf::end_of_input) {
            break;
        }
        buffer[taken++] = static_cast<char>(c);
    }
    count_ = taken;  // before the state, which may throw
    if (taken < count) {
        setstate(eofbit | failbit);
    }
    return *this;
}

istream& operator>>(istream& stream, detail::unreadable) {
    return stream;
}

}  // namespace platform
