// The device under a textbuf: where its blocks of bytes come from and go to. The buffer calls
// it once per block, never per character, as a C library's FILE calls its read and write.
//
//     descriptor_device file(fd);       // a system's file, pipe or terminal
//     textbuf buffer(file, storage, sizeof storage);
//
// The descriptor device is every system's (descriptor_device.cpp, over system_io.h); a string
// stream's device holds its text in memory (memory_device.h). A device reads and writes at
// its places, and tells nothing of text rules: those are the buffer's.
#pragma once

#include <cstddef>

#include "platform/textbuf.h"

namespace platform::detail {

class device {
public:
    using cell = textbuf::cell;

    // Reads at most capacity bytes at the reading place; the count (0 at the end of the
    // input), or -error.
    virtual long read(cell* bytes, std::size_t capacity) noexcept = 0;

    // Writes all length bytes at the writing place; 0, or the error.
    virtual int write(const cell* bytes, std::size_t length) noexcept = 0;

    // The reading place, as an offset from the start, or -error. Where reading and writing
    // share one place (a file), it is the writing place too.
    virtual long long tell() noexcept = 0;

    // Moves the reading place (the one place of a file) to offset from the start; 0, or the
    // error.
    virtual int seek(long long offset) noexcept = 0;

    // How many bytes the device holds, or -error.
    virtual long long size() noexcept = 0;

    // Whether the device is an interactive terminal or console.
    virtual bool is_terminal() noexcept = 0;

    // The system's descriptor beneath, for the console services that talk to a terminal
    // themselves; -1 for a device that has none.
    virtual int descriptor() const noexcept { return -1; }

protected:
    constexpr device() noexcept = default;
    device(const device&) = default;
    device& operator=(const device&) = default;
    // A buffer never owns its device, so none is destroyed through this type.
    ~device() = default;
};

// A system's descriptor: a file, a pipe or a terminal, through the half's system_io seam.
class descriptor_device final : public device {
public:
    // Raw bytes, or a message for a person, whose characters are written as the
    // system shows text (system_io::write_message).
    enum text_kind : bool { raw, message };

    constexpr explicit descriptor_device(int fd, text_kind kind = raw) noexcept
        : fd_(fd), kind_(kind) {}

    long read(cell* bytes, std::size_t capacity) noexcept override;
    int write(const cell* bytes, std::size_t length) noexcept override;
    long long tell() noexcept override;
    int seek(long long offset) noexcept override;
    long long size() noexcept override;
    bool is_terminal() noexcept override;
    int descriptor() const noexcept override { return fd_; }

private:
    int fd_;
    text_kind kind_;
};

}  // namespace platform::detail
