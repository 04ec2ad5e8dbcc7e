// The string streams: istringstream reads a std::string, ostringstream writes one, and
// stringstream does both, with everything the console streams have (>> and << of every type,
// the members, the format) and their rules for numbers, words and lines: an int16 read wraps,
// the base field starts empty, a failed read keeps the variable.
//
// A string is no text file: none of the text rules apply, so a carriage return is read as the
// character it is, a byte 0x1A does not end the text, and a line feed is written as a line
// feed on every system. As in standard C++, reading and writing have places of their own: what
// is written goes at the writing place (the start, over what the string held, unless
// ios::ate or ios::app), and reading goes on from where it stopped.
//
//     istringstream line("3 4");  // int a, b; line >> a >> b;
//     ostringstream out;          // out << setw(4) << 7; out.str() is "   7"
#pragma once

#include <string>

#include "platform/fstream.h"  // iostream
#include "platform/istream.h"
#include "platform/ostream.h"
#include "platform/textbuf.h"

namespace platform {

namespace detail {

// The string's device and the buffer's storage (sstream.cpp).
struct string_parts;

// What the three string streams share: the buffer over the string, and str(). A string stream
// is neither copied nor moved.
class string_stream_base : public virtual ios {
public:
    string_stream_base(const string_stream_base&) = delete;
    string_stream_base& operator=(const string_stream_base&) = delete;

    // The whole text, what was written to it included.
    std::string str() const;
    // Starts over on text: reading from its start, writing as the stream's mode says, nothing
    // read ahead or pending. The state stays as it is: clear() makes a stream good again.
    void str(const std::string& text);

protected:
    string_stream_base(const std::string& text, ios::open_mode mode);
    ~string_stream_base();

private:
    void start_over() noexcept;

    textbuf buffer_;
    // Owned here (new in the constructor): this header does without <memory>.
    string_parts* parts_;
};

}  // namespace detail

class istringstream : public detail::string_stream_base, public istream {
public:
    explicit istringstream(open_mode mode = in) : istringstream(std::string(), mode) {}
    explicit istringstream(const std::string& text, open_mode mode = in)
        : string_stream_base(text, mode | in) {}
};

class ostringstream : public detail::string_stream_base, public ostream {
public:
    explicit ostringstream(open_mode mode = out) : ostringstream(std::string(), mode) {}
    explicit ostringstream(const std::string& text, open_mode mode = out)
        : string_stream_base(text, mode | out) {}
};

class stringstream : public detail::string_stream_base, public iostream {
public:
    explicit stringstream(open_mode mode = in | out) : stringstream(std::string(), mode) {}
    explicit stringstream(const std::string& text, open_mode mode = in | out)
        : string_stream_base(text, mode) {}
};

}  // namespace platform
