// The text buffer on what only POSIX offers: a pseudo-terminal, a device that is always full,
// and a read of a folder.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>

#include <gtest/gtest.h>
#include <platform/iomanip.h>
#include <platform/ostream.h>
#include <platform/textbuf.h>
#include "textbuf_control.h"

namespace platform {
namespace {

TEST(Output, ATerminalGetsTextAtTheEndOfEachOperation) {
    // The buffer writes to the slave end, which is a terminal, and the test reads at the master
    // end what a user would see. O_NOCTTY keeps either end from becoming the test's controlling
    // terminal.
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    const int slave = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
    ASSERT_GE(slave, 0);
    // What has not arrived by now is not there: a read that would wait fails instead.
    ASSERT_EQ(::fcntl(master, F_SETFL, O_NONBLOCK), 0);
    // Far more room than the longest text needs, so text cannot arrive merely because the buffer
    // filled up.
    textbuf::cell storage[512];
    textbuf buffer(slave, storage, sizeof storage);
    ostream out(buffer);
    struct operation {
        std::function<void()> write;
        const char* shown;
    };
    // The first case writes below the stream and so ends its operation itself; the others must
    // show their text without such a call.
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
        // Seven bytes at most are read into eight zeroed ones, so the text stays terminated for
        // the comparison.
        char received[8] = {};
        EXPECT_EQ(::read(master, received, sizeof received - 1),
                  static_cast<long>(std::strlen(o.shown)));
        EXPECT_STREQ(received, o.shown);
    }
    ::close(slave);
    ::close(master);
}

TEST(Failures, AFailedWriteIsKeptAndTheRestDropped) {
    // Opening this device succeeds, but each write to it fails with ENOSPC.
    const int full = ::open("/dev/full", O_WRONLY);
    ASSERT_GE(full, 0);
    textbuf::cell storage[4];
    textbuf buffer(full, storage, sizeof storage);
    buffer.write("abc", 3);
    EXPECT_FALSE(buffer.sync());
    EXPECT_EQ(detail::textbuf_facts(buffer).write_error(), ENOSPC);
    // The earlier error still counts: new bytes are refused, and the next sync fails too.
    EXPECT_FALSE(detail::textbuf_control(buffer).write_direct("d", 1));
    EXPECT_FALSE(buffer.sync());
    ::close(full);
}

TEST(Failures, AFailedReadIsTheEndAndIsRemembered) {
    // A folder opens for reading, but read() on it fails with EISDIR.
    const int directory = ::open("/", O_RDONLY);
    ASSERT_GE(directory, 0);
    textbuf::cell storage[16];
    textbuf buffer(directory, storage, sizeof storage);
    // The caller sees an ordinary end of input; only read_error tells the failure apart.
    EXPECT_EQ(buffer.take(), textbuf::end_of_input);
    EXPECT_EQ(detail::textbuf_facts(buffer).read_error(), EISDIR);
    ::close(directory);
}

}  // namespace
}  // namespace platform
