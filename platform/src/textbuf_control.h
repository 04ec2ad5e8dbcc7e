// The control surface of a textbuf, for the platform's own code and its tests: what a program
// does not reach through rdbuf(). The window of characters is in the public header; here are
// the run of characters a reader scans at once, giving a character back, the device and its
// modes, moving the position, writing around the text, and the reasons for failures.
//
//     textbuf_control file(buffer);
//     file.attach(&device);
//     file.set_binary(true);
#pragma once

#include <cstddef>

#include "device.h"
#include "platform/ios.h"
#include "platform/textbuf.h"

namespace platform::detail {

// What a buffer tells without changing: for a const buffer too.
class textbuf_facts {
public:
    explicit textbuf_facts(const textbuf& buffer) noexcept : facts_(buffer) {}

    // The device, or none while a file stream has no file open.
    device* file() const noexcept { return facts_.device_; }
    // The system's descriptor beneath the device, or -1 when it has none.
    int fd() const noexcept {
        return facts_.device_ != nullptr ? facts_.device_->descriptor() : -1;
    }

    // The reason (an error value, system_error.h) for the first failed read, and for the first
    // failed write; 0 while nothing failed.
    int read_error() const noexcept { return facts_.read_error_; }
    int write_error() const noexcept { return facts_.write_error_; }

protected:
    const textbuf& facts_;
};

class textbuf_control : public textbuf_facts {
public:
    using cell = textbuf::cell;

    // For the stream that reads or writes through the buffer, whose tie is written out before
    // the buffer asks the system for input or writes text out; none for the platform's own
    // calls outside a stream.
    explicit textbuf_control(textbuf& buffer, const ios* stream = nullptr) noexcept
        : textbuf_facts(buffer), stream_(stream) {}

    // --- Reading ---------------------------------------------------------------------------

    // As the buffer's own: the next character without taking it, and taking it.
    int peek() { return buffer().peek(stream_); }
    int take() { return buffer().take(stream_); }

    // Takes the character that peek has just returned, and returns the one after it.
    int next() {
        ++buffer().input_.next;
        return buffer().peek(stream_);
    }

    // For a reader that scans a run of characters at once: those read but not yet taken are
    // [unread(), unread_end()); take_up_to(p) takes those before p.
    const cell* unread() const noexcept { return buffer().input_.next; }
    const cell* unread_end() const noexcept { return buffer().input_.end; }
    void take_up_to(const cell* position) noexcept {
        buffer().input_.next += position - buffer().input_.next;
    }

    // Steps back over the character taken last, storing c in its place; false when it is no
    // longer in the buffer (it came with an earlier block, or nothing was taken).
    bool put_back(char c) noexcept {
        if (buffer().input_.next == buffer().base_ || buffer().input_.next == nullptr) {
            return false;
        }
        *--buffer().input_.next = static_cast<cell>(c);
        return true;
    }
    // The character taken last, when it is still in the buffer, or end_of_input.
    int last_taken() const noexcept {
        const cell* const next = buffer().input_.next;
        return next == buffer().base_ || next == nullptr ? textbuf::end_of_input : next[-1];
    }

    // Writes out the stream's tie, and the tied buffer's output, now: before every
    // extraction, whether or not it will have to wait for input.
    void flush_ties() {
        // Most streams and buffers have no tie: nothing to follow then.
        if (buffer().tied_ != nullptr || (stream_ != nullptr && stream_->tie() != nullptr)) {
            buffer().flush_ties(stream_);
        }
    }

    // --- Writing ---------------------------------------------------------------------------

    // As the buffer's own, with the stream's tie written out before text goes out.
    bool put(char c) { return buffer().put(c, stream_); }
    bool write(const char* text, std::size_t length) {
        return buffer().write(text, length, stream_);
    }
    bool sync() { return buffer().sync(stream_); }

    // Writes bytes at once, after any pending output, bypassing the buffer and the line-end
    // rule: for control sequences that are not part of the program's text.
    bool write_direct(const char* bytes, std::size_t length);

    // --- Position and device ---------------------------------------------------------------

    // Writes out pending output, then moves the shared position to offset (from the start),
    // with nothing read ahead; false when the output or the move failed.
    bool seek_to(long long offset);

    // The offset on the device of the next character to read or write: what was read ahead is
    // given back first (so the carriage returns dropped before it count), and pending output
    // counts as written. -1 when it cannot be told; the reason is then the read error.
    long long tell();

    // Takes file as the buffer's device (none: no file), in text mode for reading and writing,
    // with nothing read or pending and no failure.
    void attach(device* file) noexcept;

    // The storage the buffer reads and writes in, for a buffer with nothing read or pending
    // (one just attached): a file stream's, allocated while its file is open.
    void set_storage(cell* storage, std::size_t capacity) noexcept {
        buffer().base_ = storage;
        buffer().capacity_ = capacity;
        buffer().reset_reading();
    }

    // Exchanges everything the two buffers hold, their devices, storage, positions and
    // failures: for a file stream that moves. Neither may be tied or tied to.
    void swap(textbuf& other) noexcept {
        // The streams on each buffer stay on it: they hold the address of its windows, whose
        // positions move with the rest.
        const textbuf held = buffer();
        buffer() = other;
        other = held;
    }

    // Binary: no text rules, neither on reading (carriage returns and 0x1A are bytes like any
    // other) nor on writing (a line feed stays a line feed).
    void set_binary(bool binary) noexcept { buffer().binary_ = binary; }

    // Read only: a character written fails at once, as when no file is open, instead of
    // waiting in the buffer for a write that the system will refuse.
    void set_read_only(bool read_only) noexcept { buffer().read_only_ = read_only; }

    // Whether each line feed is written out as a carriage return and a line feed. Unless set
    // otherwise, the system's own text rule: how it stores the end of a line in a text file.
    // Reading accepts both either way, since carriage returns are dropped.
    void set_crlf_line_ends(bool crlf) noexcept {
        buffer().line_ends_ = crlf ? textbuf::line_ends::crlf : textbuf::line_ends::lf;
    }

    // Where a buffer keeps the ends of its windows, as byte offsets in it: for a host that reads
    // them from the program's memory (stream_table.cpp).
    struct window_offsets {
        std::size_t base, next, text_end, put_next;
    };
    static constexpr window_offsets offsets() noexcept {
        constexpr std::size_t input = offsetof(textbuf, input_);
        constexpr std::size_t output = offsetof(textbuf, output_);
        return {offsetof(textbuf, base_), input + offsetof(textbuf::window, next),
                input + offsetof(textbuf::window, end), output + offsetof(textbuf::window, next)};
    }

    // Keeps error as the reason for a failed read, unless one failed before: a read of the same
    // input outside the buffer (the key wait's) fails the buffer's input too.
    void note_read_error(int error) noexcept { buffer().note_read_error(error); }

private:
    // The buffer itself, held once (by textbuf_facts), so that a control passed by value is two
    // pointers, which travel in registers.
    textbuf& buffer() const noexcept { return const_cast<textbuf&>(facts_); }

    const ios* stream_;
};

}  // namespace platform::detail
