// The text buffer on what only POSIX offers: a pseudo-terminal, a device that is always full,
// and a read of a folder.
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <platform/iomanip.h>
#include <platform/ostream.h>
#include <platform/textbuf.h>
#include "textbuf_control.h"

namespace platform {
namespace {

TEST(Output, ATerminalGetsTextAtTheEndOfEachOperation) {
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    const int slave = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
    ASSERT_GE(slave, 0);
    // What has not arrived by now is not there: a read that would wait fails instead.
    ASSERT_EQ(::fcntl(master, F_SETFL, O_NONBLOCK), 0);
    textbuf::cell storage[512];
    detail::descriptor_device device(slave);
    textbuf buffer(device, storage, sizeof storage);
    ostream out(buffer);
    struct operation {
        std::function<void()> write;
        const char* shown;
    };
    const operation operations[] = {
        {[&] {
             buffer.write("hi", 2);
             buffer.operation_done();
         },
         "hi"},
        {[&] { out.put('p'); }, "p"},
        {[&] { out << 'c'; }, "c"},
        {[&] { out << "text"; }, "text"},
        {[&] { out << int16(42); }, "42"},
        {[&] { out << setw(3) << 'w'; }, "  w"},
        {[&] { out.write("ab", 2); }, "ab"},
    };
    for (const operation& o : operations) {
        SCOPED_TRACE(o.shown);
        o.write();
        char received[8] = {};
        EXPECT_EQ(::read(master, received, sizeof received - 1),
                  static_cast<long>(std::strlen(o.shown)));
        EXPECT_STREQ(received, o.shown);
    }
    ::close(slave);
    ::close(master);
}

// A full buffer of short lines goes out in one write, its line feeds expanded to CR LF, as on
// Windows: counted on a socket that keeps each write a packet of its own.
TEST(Output, AFullBufferOfLinesGoesOutAsCrLfInOneWrite) {
    int ends[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_SEQPACKET, 0, ends), 0);
    const int room = 1 << 20;
    ASSERT_EQ(::setsockopt(ends[1], SOL_SOCKET, SO_SNDBUF, &room, sizeof room), 0);
    std::vector<textbuf::cell> storage(64 * 1024);
    detail::descriptor_device device(ends[1]);
    textbuf buffer(device, storage.data(), storage.size());
    detail::textbuf_control(buffer).set_crlf_line_ends(true);
    std::string lines;
    while (lines.size() < storage.size()) {
        lines += "a\n";
    }
    lines.resize(storage.size());
    ASSERT_TRUE(buffer.write(lines.data(), lines.size()));
    ASSERT_TRUE(buffer.sync());
    ::close(ends[1]);
    std::vector<char> packet(256 * 1024);
    std::size_t packets = 0, bytes = 0;
    for (ssize_t got; (got = ::recv(ends[0], packet.data(), packet.size(), 0)) > 0;) {
        ++packets;
        bytes += static_cast<std::size_t>(got);
    }
    ::close(ends[0]);
    EXPECT_EQ(packets, 1u);
    EXPECT_EQ(bytes, lines.size() + lines.size() / 2);
}

TEST(Failures, AFailedWriteIsKeptAndTheRestDropped) {
    const int full = ::open("/dev/full", O_WRONLY);
    ASSERT_GE(full, 0);
    textbuf::cell storage[4];
    detail::descriptor_device device(full);
    textbuf buffer(device, storage, sizeof storage);
    buffer.write("abc", 3);
    EXPECT_FALSE(buffer.sync());
    EXPECT_EQ(detail::textbuf_facts(buffer).write_error(), ENOSPC);
    EXPECT_FALSE(detail::textbuf_control(buffer).write_direct("d", 1));
    EXPECT_FALSE(buffer.sync());
    ::close(full);
}

TEST(Failures, AFailedReadIsTheEndAndIsRemembered) {
    const int directory = ::open("/", O_RDONLY);
    ASSERT_GE(directory, 0);
    textbuf::cell storage[16];
    detail::descriptor_device device(directory);
    textbuf buffer(device, storage, sizeof storage);
    EXPECT_EQ(buffer.take(), textbuf::end_of_input);
    EXPECT_EQ(detail::textbuf_facts(buffer).read_error(), EISDIR);
    ::close(directory);
}

}  // namespace
}  // namespace platform
