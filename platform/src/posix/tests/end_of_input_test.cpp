// Once a stream has met the end of its input, every later read takes nothing, and none of them
// asks the system again: a terminal user ends the input once, not once for every read.
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <string>

#include <gtest/gtest.h>
#include <platform/istream.h>
#include <platform/textbuf.h>

#include "device.h"

namespace platform::testing {
namespace {

// Input that ends, as a terminal ends it with Ctrl-D, and then goes on: a socket whose
// messages each arrive as one read, an empty message reading as the end of the input.
class input_that_goes_on {
public:
    input_that_goes_on(const std::string& before_the_end, const std::string& after_the_end) {
        EXPECT_EQ(::socketpair(AF_UNIX, SOCK_SEQPACKET, 0, ends_), 0);
        EXPECT_EQ(::send(ends_[1], before_the_end.data(), before_the_end.size(), 0),
                  static_cast<ssize_t>(before_the_end.size()));
        EXPECT_EQ(::send(ends_[1], "", 0, 0), 0);
        EXPECT_EQ(::send(ends_[1], after_the_end.data(), after_the_end.size(), 0),
                  static_cast<ssize_t>(after_the_end.size()));
        ::shutdown(ends_[1], SHUT_WR);  // a reader that asks again must not wait for ever
    }
    input_that_goes_on(const input_that_goes_on&) = delete;
    input_that_goes_on& operator=(const input_that_goes_on&) = delete;
    ~input_that_goes_on() {
        ::close(ends_[0]);
        ::close(ends_[1]);
    }

    int fd() const { return ends_[0]; }

    // Whether the input after the end is still waiting, unread.
    bool rest_is_unread() const {
        char peeked[16];
        return ::recv(ends_[0], peeked, sizeof peeked, MSG_PEEK | MSG_DONTWAIT) > 0;
    }

private:
    int ends_[2] = {-1, -1};
};

struct read_after_the_end {
    const char* kind;
    std::function<void(istream&)> read;
};

const read_after_the_end reads[] = {
    {"integer",
     [](istream& in) {
         int16 n = 5;
         in >> n;
         EXPECT_EQ(n, 5);
     }},
    {"word",
     [](istream& in) {
         char word[8] = "x";
         in >> word;
         EXPECT_STREQ(word, "");
     }},
    {"line",
     [](istream& in) {
         char line[8] = "x";
         in.getline(line, 8);
         EXPECT_STREQ(line, "");
     }},
    {"character",
     [](istream& in) {
         char c = 'x';
         in.get(c);
         EXPECT_EQ(c, 'x');
     }},
};

TEST(EndOfInput, NoReadAfterTheEndAsksTheSystemAgain) {
    // Each way of meeting the end: after a number, after a word, after a line, after nothing.
    const std::function<void(istream&)> meet_the_end[] = {
        [](istream& in) {
            int16 a, b;
            in >> a >> b;
        },
        [](istream& in) {
            char word[8];
            in >> word >> word;
        },
        [](istream& in) {
            char line[8];
            in.getline(line, 8);
        },
        [](istream& in) {
            char c;
            while (in.get(c)) {
            }
        },
    };
    for (const auto& meet : meet_the_end) {
        for (const auto& later : reads) {
            SCOPED_TRACE(later.kind);
            input_that_goes_on input("1", "2 3\n");
            textbuf::cell storage[16];
            detail::descriptor_device device(input.fd());
            textbuf buffer(device, storage, sizeof storage);
            istream in(buffer);
            meet(in);
            ASSERT_TRUE(in.eof());
            later.read(in);
            later.read(in);
            EXPECT_TRUE(in.eof());
            EXPECT_TRUE(input.rest_is_unread());
            EXPECT_EQ(buffer.take(), textbuf::end_of_input) << "the buffer's own mark holds";
            EXPECT_TRUE(input.rest_is_unread());
        }
    }
}

}  // namespace
}  // namespace platform::testing
