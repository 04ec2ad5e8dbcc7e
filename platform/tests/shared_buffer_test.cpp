// Streams that share one buffer, as a program makes one on another's rdbuf(): each keeps its
// own state and format at every moment, and one that ends leaves nothing of its own behind in
// the buffer, whichever of the two ends first.
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <platform/fstream.h>
#include <platform/iomanip.h>
#include <platform/istream.h>
#include <platform/ostream.h>

#include "block_device.h"
#include "file_stream_fixture.h"

namespace platform::testing {
namespace {

class shared_buffer {
public:
    explicit shared_buffer(std::string input = "", textbuf::buffering mode = textbuf::buffered)
        : device_(input), buffer_(device_, storage_, sizeof storage_, nullptr, mode) {}
    textbuf& buffer() { return buffer_; }
    const std::string& written() const { return device_.output(); }

private:
    block_device device_;
    textbuf::cell storage_[64];
    textbuf buffer_;
};

TEST(SharedBuffer, AFailedStreamTakesNothingOnceTheOtherHasGone) {
    shared_buffer shared("abc");
    istream in(shared.buffer());
    in.setstate(ios::failbit);
    {
        istream other(shared.buffer());
        char c = 0;
        EXPECT_TRUE(other.get(c));
        EXPECT_EQ(c, 'a');
    }
    char c = 0;
    EXPECT_FALSE(in.get(c));
    EXPECT_EQ(c, 0);
    in.clear();
    EXPECT_TRUE(in.get(c));
    EXPECT_EQ(c, 'b');
}

TEST(SharedBuffer, AWidthStaysWithItsStreamOnceTheOtherHasGone) {
    shared_buffer shared;
    ostream out(shared.buffer());
    out << setw(3);
    {
        ostream other(shared.buffer());
        other << 'a';
    }
    out << 'x' << 'y';
    out.flush();
    EXPECT_EQ(shared.written(), "a  xy");
}

TEST(SharedBuffer, UnitbufIsEachStreamsOwn) {
    shared_buffer shared("", textbuf::unit_buffered);
    ostream errors(shared.buffer());
    ostream quiet(shared.buffer());
    quiet << nounitbuf << "q";
    EXPECT_EQ(shared.written(), "") << "quiet's text waits";
    errors << 'e';
    EXPECT_EQ(shared.written(), "qe") << "errors still writes out every operation";
    {
        ostream other(shared.buffer());
        other << nounitbuf;
    }
    errors << "rr";
    EXPECT_EQ(shared.written(), "qerr");
}

// Standard C++ lets a stream on a file stream's buffer end after the file stream: it must not
// touch the buffer, which has gone with the file stream.
TEST_F(FileStream, AStreamOnAFileStreamsBufferMayEndAfterIt) {
    auto file = std::make_unique<fstream>(path(), ios::in | ios::out | ios::trunc);
    auto out = std::make_unique<ostream>(*file->rdbuf());
    auto in = std::make_unique<istream>(*file->rdbuf());
    *out << setw(3) << 7;
    file.reset();
    EXPECT_EQ(file_bytes(), "  7");
    out.reset();
    in.reset();
}

}  // namespace
}  // namespace platform::testing
