// The text buffer on Windows: a failure in the system's own words, and a console read that a
// control event cuts short, which is never the end of the input.
#include <windows.h>

#include <string>

#include <gtest/gtest.h>
#include <platform/system_error.h>
#include <platform/textbuf.h>

#include "console_read.h"
#include "scratch_io.h"
#include "textbuf_control.h"

namespace platform {
namespace {

using testing::close_fd;

// A pipe whose reader has gone is the system's own failure, in the system's own words.
TEST(Failures, AWriteToAClosedPipeIsABrokenPipe) {
    int ends[2];
    ASSERT_EQ(testing::make_pipe(ends), 0);
    close_fd(ends[0]);
    textbuf::cell storage[16];
    detail::descriptor_device device(ends[1]);
    textbuf buffer(device, storage, sizeof storage);
    buffer.write("abc", 3);
    EXPECT_FALSE(buffer.sync());
    const int error = detail::textbuf_facts(buffer).write_error();
    EXPECT_TRUE(error == ERROR_NO_DATA || error == ERROR_BROKEN_PIPE) << error;
    const std::string words = describe(error);
    EXPECT_NE(words.find("ipe"), std::string::npos) << words;
    EXPECT_NE(words.back(), '.');
    close_fd(ends[1]);
}

// What a console read's result means, as the system gave it (ReadFile's success, its count,
// GetLastError) and whether a Ctrl-C or Ctrl-Break event came for the process around it.
TEST(ConsoleRead, CtrlCIsNeverTheEndOfInput) {
    using windows::console_read_result;
    struct row {
        const char* what;
        bool succeeded;
        DWORD count;
        DWORD error;
        bool control_event;
        console_read_result meaning;
    };
    const row rows[] = {
        {"a line", true, 6, 0, false, console_read_result::bytes},
        {"a line, an event after it", true, 6, 0, true, console_read_result::bytes},
        {"nothing, by Ctrl-C", true, 0, 0, true, console_read_result::read_again},
        {"aborted by Ctrl-C", false, 0, ERROR_OPERATION_ABORTED, true,
         console_read_result::read_again},
        {"aborted, the event handled elsewhere", false, 0, ERROR_OPERATION_ABORTED, false,
         console_read_result::read_again},
        {"nothing, and no event", true, 0, 0, false, console_read_result::end},
        {"the console's writer gone", false, 0, ERROR_BROKEN_PIPE, false, console_read_result::end},
        {"a failure", false, 0, ERROR_INVALID_HANDLE, false, console_read_result::failure},
        {"a failure, an event besides", false, 0, ERROR_INVALID_HANDLE, true,
         console_read_result::failure},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(windows::judge_console_read(r.succeeded, r.count, r.error, r.control_event),
                  r.meaning);
    }
}

}  // namespace
}  // namespace platform
