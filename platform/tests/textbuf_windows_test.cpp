// The text buffer on Windows: a failure in the system's own words.
#include <windows.h>

#include <string>

#include <gtest/gtest.h>
#include <platform/system_error.h>
#include <platform/textbuf.h>

#include "scratch_io.h"

namespace platform {
namespace {

using testing::close_fd;

// A pipe whose reader has gone is the system's own failure, in the system's own words.
TEST(Failures, AWriteToAClosedPipeIsABrokenPipe) {
    int ends[2];
    ASSERT_EQ(testing::make_pipe(ends), 0);
    close_fd(ends[0]);
    textbuf::cell storage[16];
    textbuf buffer(ends[1], storage, sizeof storage);
    buffer.write("abc", 3);
    EXPECT_FALSE(buffer.sync());
    EXPECT_TRUE(buffer.write_error() == ERROR_NO_DATA || buffer.write_error() == ERROR_BROKEN_PIPE)
        << buffer.write_error();
    const std::string words = describe(buffer.write_error());
    EXPECT_NE(words.find("ipe"), std::string::npos) << words;
    EXPECT_NE(words.back(), '.');
    close_fd(ends[1]);
}

}  // namespace
}  // namespace platform
