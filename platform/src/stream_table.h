// The table of the streams' buffers that a host showing the streams reads from the program's
// memory (the page's stream view): the console's four buffers and each open file stream's,
// with the name its file was opened by. The host reads the windows' ends itself, whenever the
// program calls the system, so nothing here is on a path a character takes: a file stream
// enters the table when its file opens and leaves it when the file closes.
//
// The table is laid out in fixed-width fields, so that a host reads it knowing only the width
// of a pointer (web/src/stream_table.js does).
#pragma once

#include <cstdint>

namespace platform {

class textbuf;

namespace detail {

// cin's, cout's, cerr's and clog's buffers, in that order (standard_streams.cpp).
extern const textbuf* const console_buffers[4];

// Where in a textbuf its windows' ends lie, as byte offsets: the start of its storage, the next
// character to take, the end of the text read, and the end of the output pending.
struct window_layout {
    std::uint32_t base;
    std::uint32_t next;
    std::uint32_t text_end;
    std::uint32_t put_next;
};

struct file_entry {
    const textbuf* buffer;  // null: a free entry
    std::int32_t fd;
    char* name;  // owned: a copy of the name the file was opened by
};

inline constexpr std::uint32_t file_capacity = 16;

struct stream_table_layout {
    std::uint32_t version;
    // Counted up whenever a file enters or leaves, so that a host reads the names again only
    // then.
    std::uint32_t changes;
    window_layout layout;
    const textbuf* const* console;
    std::uint32_t file_count;
    file_entry files[file_capacity];
};

namespace stream_table {

// buffer holds the file opened as name on descriptor fd. A file beyond the table's room is
// not shown.
void file_opened(const textbuf& buffer, int fd, const char* name) noexcept;
// buffer holds no file any more.
void file_closed(const textbuf& buffer) noexcept;
// The two buffers have exchanged their files (a file stream that moves or swaps).
void files_exchanged(const textbuf& one, const textbuf& other) noexcept;

}  // namespace stream_table

}  // namespace detail

}  // namespace platform

// The host finds the table by this name, which the halves that have such a host export.
extern "C" platform::detail::stream_table_layout platform_stream_table;
