// A test's output stream over an anonymous file, whose bytes can be read back at any moment.
#pragma once

#include <functional>
#include <span>
#include <string>

#include <gtest/gtest.h>

#include <platform/ostream.h>

#include "scratch_io.h"
#include "textbuf_control.h"

namespace platform::testing {

class output_file {
public:
    // Line feeds stay line feeds here on every system: the line-end rule has tests of its own.
    output_file() : device_(anonymous_file("")), buffer_(device_, storage_, sizeof storage_) {
        control().set_crlf_line_ends(false);
    }
    output_file(const output_file&) = delete;
    output_file& operator=(const output_file&) = delete;
    ~output_file() { close_fd(device_.descriptor()); }

    ostream& out() { return stream_; }
    textbuf& buffer() { return buffer_; }
    detail::textbuf_control control() { return detail::textbuf_control(buffer_); }

    // What has reached the file so far.
    std::string written() const { return content_of(device_.descriptor()); }

private:
    textbuf::cell storage_[512];
    detail::descriptor_device device_;
    textbuf buffer_;
    ostream stream_{buffer_};
};

// One row of a table of written forms: what the row writes, and the text it must give.
struct written_case {
    const char* what;
    std::function<void(ostream&)> write;
    const char* expected;
};

// Each row written on a stream of its own: its text, and the stream still good.
inline void expect_each_written(std::span<const written_case> cases) {
    for (const written_case& c : cases) {
        SCOPED_TRACE(c.what);
        output_file file;
        c.write(file.out());
        file.out().flush();
        EXPECT_EQ(file.written(), c.expected);
        EXPECT_TRUE(file.out().good());
    }
}

}  // namespace platform::testing
