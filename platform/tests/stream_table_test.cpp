// The table a host reads to show the streams: the console's buffers, each open file under the
// name it was opened by, and the windows' ends read at the offsets the table gives, as the
// host reads them from the program's memory.
#include <cstring>
#include <string>
#include <utility>

#include <gtest/gtest.h>
#include <platform/fstream.h>
#include <platform/iostream.h>

#include "file_stream_fixture.h"
#include "stream_table.h"

namespace platform::testing {
namespace {

using detail::file_entry;

const textbuf::cell* pointer_at(const textbuf* buffer, std::uint32_t offset) {
    const textbuf::cell* value = nullptr;
    std::memcpy(&value, reinterpret_cast<const char*>(buffer) + offset, sizeof value);
    return value;
}

// What the host makes of a buffer: the text read and not yet taken, and the output pending.
struct windows {
    std::string unread;
    std::string pending;
};

windows windows_of(const textbuf* buffer) {
    const detail::window_layout& layout = platform_stream_table.layout;
    const textbuf::cell* const base = pointer_at(buffer, layout.base);
    const textbuf::cell* const next = pointer_at(buffer, layout.next);
    const textbuf::cell* const text_end = pointer_at(buffer, layout.text_end);
    const textbuf::cell* const put_next = pointer_at(buffer, layout.put_next);
    windows found;
    found.unread.assign(next, text_end);
    if (put_next != nullptr) {
        found.pending.assign(base, put_next);
    }
    return found;
}

const file_entry* entry_named(const std::string& name) {
    for (const file_entry& entry : platform_stream_table.files) {
        if (entry.buffer != nullptr && name == entry.name) {
            return &entry;
        }
    }
    return nullptr;
}

TEST(StreamTable, ListsTheConsoleBuffersInOrder) {
    EXPECT_EQ(platform_stream_table.console[0], cin.rdbuf());
    EXPECT_EQ(platform_stream_table.console[1], cout.rdbuf());
    EXPECT_EQ(platform_stream_table.console[2], cerr.rdbuf());
    EXPECT_EQ(platform_stream_table.console[3], clog.rdbuf());
}

TEST_F(FileStream, AFileIsListedWhileOpenUnderItsName) {
    const std::uint32_t before = platform_stream_table.changes;
    {
        fstream file(path());
        const file_entry* entry = entry_named(path());
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->buffer, file.rdbuf());
        EXPECT_GE(entry->fd, 0);
        file.close();
        EXPECT_EQ(entry_named(path()), nullptr);
        file.open(path());
        EXPECT_NE(entry_named(path()), nullptr);
    }  // destroyed while open
    EXPECT_EQ(entry_named(path()), nullptr);
    EXPECT_EQ(platform_stream_table.changes, before + 4);
}

TEST_F(FileStream, AFileThatFailedToOpenIsNotListed) {
    ifstream file(path("absent"), ios::nocreate);
    EXPECT_FALSE(file.is_open());
    EXPECT_EQ(entry_named(path("absent")), nullptr);
}

TEST_F(FileStream, TheEntryGoesWhereTheFileGoes) {
    fstream one(path("one"));
    fstream other(path("other"));
    one.swap(other);
    EXPECT_EQ(entry_named(path("one"))->buffer, other.rdbuf());
    EXPECT_EQ(entry_named(path("other"))->buffer, one.rdbuf());
    fstream moved(std::move(one));
    EXPECT_EQ(entry_named(path("other"))->buffer, moved.rdbuf());
    other = std::move(moved);  // other's own file, "one", is closed first
    EXPECT_EQ(entry_named(path("one")), nullptr);
    EXPECT_EQ(entry_named(path("other"))->buffer, other.rdbuf());
}

// The layout's offsets find the windows: what a word read left, and what a write holds.
TEST_F(FileStream, TheWindowsAreFoundAtTheTableOffsets) {
    make_file("New York\n");
    fstream file(path());
    std::string word;
    file >> word;
    EXPECT_EQ(windows_of(file.rdbuf()).unread, " York\n");
    EXPECT_EQ(windows_of(file.rdbuf()).pending, "");
    file.seekp(0);
    file << "Old";
    EXPECT_EQ(windows_of(file.rdbuf()).unread, "");
    EXPECT_EQ(windows_of(file.rdbuf()).pending, "Old");
}

}  // namespace
}  // namespace platform::testing
