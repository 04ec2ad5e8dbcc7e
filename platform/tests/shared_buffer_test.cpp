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

// What writes out a stream's tie: a read that has to ask the system for input, and text that
// goes out.
void reach_the_system(istream& in) {
    in.get();
}
void reach_the_system(ostream& out) {
    out << 'x' << flush;
}

struct tie_case {
    const char* what;
    bool first_tied;   // to the screen, before the second stream is made
    bool second_tied;  // what the second stream, on the first's buffer, sets for itself
};

// The second stream reaches the system first, then the first one; each time the screen holds
// text, which goes out only when the stream that reaches the system is tied to it.
template <class Stream>
void check_ties(const tie_case& c) {
    SCOPED_TRACE(c.what);
    block_device screen_device;
    textbuf::cell screen_storage[64];
    textbuf screen_buffer(screen_device, screen_storage, sizeof screen_storage);
    ostream screen(screen_buffer);
    shared_buffer shared("a");
    Stream first(shared.buffer());
    first.tie(c.first_tied ? &screen : nullptr);
    Stream second(shared.buffer());
    second.tie(c.second_tied ? &screen : nullptr);
    EXPECT_EQ(first.tie(), c.first_tied ? &screen : nullptr);
    screen << "1";
    reach_the_system(second);
    EXPECT_EQ(screen_device.output(), c.second_tied ? "1" : "");
    screen << "2";
    reach_the_system(first);
    EXPECT_EQ(screen_device.output(), c.first_tied ? "12" : c.second_tied ? "1" : "");
}

// A tie is its stream's own: a second stream on cin's buffer that unties itself leaves cin
// tied, and one on cout's buffer tied to another stream leaves cout untied.
TEST(SharedBuffer, ATieIsEachStreamsOwn) {
    const tie_case cases[] = {
        {"both tied", true, true},
        {"the first tied, the second untied (as on cin's buffer)", true, false},
        {"the first untied, the second tied (as on cout's buffer)", false, true},
        {"neither tied", false, false},
    };
    for (const tie_case& c : cases) {
        check_ties<istream>(c);
        check_ties<ostream>(c);
    }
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
