// The table a host reads (stream_table.h), and its file streams entering and leaving it.
#include "stream_table.h"

#include <cstring>
#include <new>

#include "textbuf_control.h"

namespace platform::detail {

namespace {

constexpr window_layout layout_of_textbuf() {
    const textbuf_control::window_offsets offsets = textbuf_control::offsets();
    return {static_cast<std::uint32_t>(offsets.base), static_cast<std::uint32_t>(offsets.next),
            static_cast<std::uint32_t>(offsets.text_end),
            static_cast<std::uint32_t>(offsets.put_next)};
}

}  // namespace

}  // namespace platform::detail

// Constant initialisation puts the table in place before any constructor runs, so a static object
// that opens a file can already be entered. The empty braces leave each entry's buffer null, which
// marks it free.
constinit platform::detail::stream_table_layout platform_stream_table{
    1,
    0,
    platform::detail::layout_of_textbuf(),
    platform::detail::console_buffers,
    platform::detail::file_capacity,
    {}};

namespace platform::detail::stream_table {

namespace {

// The entry of buffer, or with null a free one.
file_entry* entry_of(const textbuf* buffer) noexcept {
    for (file_entry& entry : platform_stream_table.files) {
        if (entry.buffer == buffer) {
            return &entry;
        }
    }
    return nullptr;
}

}  // namespace

void file_opened(const textbuf& buffer, int fd, const char* name) noexcept {
    // Searching for null finds the first free entry, or nothing once all 16 are taken.
    file_entry* const entry = entry_of(nullptr);
    if (entry == nullptr) {
        return;
    }
    const std::size_t length = std::strlen(name);
    char* const copy = new (std::nothrow) char[length + 1];
    if (copy == nullptr) {
        return;  // the file is only not shown
    }
    // The extra byte is the terminating zero: "TEXT" takes 5 bytes.
    std::memcpy(copy, name, length + 1);
    *entry = {&buffer, fd, copy};
    ++platform_stream_table.changes;
}

void file_closed(const textbuf& buffer) noexcept {
    file_entry* const entry = entry_of(&buffer);
    // A file that found no room or no memory on opening has no entry, so its closing changes
    // nothing.
    if (entry == nullptr) {
        return;
    }
    // The entry holds the only pointer to the copy, so the name is freed before clearing makes the
    // entry free again.
    delete[] entry->name;
    *entry = {};
    ++platform_stream_table.changes;
}

void files_exchanged(const textbuf& one, const textbuf& other) noexcept {
    file_entry* const first = entry_of(&one);
    // Both entries are looked up before either changes; otherwise the second search could find the
    // entry just given to other and hand it back.
    file_entry* const second = entry_of(&other);
    if (first != nullptr) {
        first->buffer = &other;
    }
    if (second != nullptr) {
        second->buffer = &one;
    }
    ++platform_stream_table.changes;
}

}  // namespace platform::detail::stream_table
