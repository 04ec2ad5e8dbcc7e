#include "textbuf_control.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "device.h"
#include "platform/ostream.h"
#include "platform/reason.h"
#include "system_io.h"

namespace platform {

namespace {
constexpr char carriage_return = '\r';
constexpr char end_of_text = 0x1A;
}  // namespace

// --- Reading -------------------------------------------------------------------------------

namespace {

// Removes the carriage returns from [begin, end) in place; returns the new end.
textbuf::cell* drop_carriage_returns(textbuf::cell* begin, textbuf::cell* end) {
    auto* out = static_cast<textbuf::cell*>(
        std::memchr(begin, carriage_return, static_cast<std::size_t>(end - begin)));
    if (out == nullptr) {
        return end;
    }
    for (textbuf::cell* in = out + 1; in < end;) {
        auto* next_cr = static_cast<textbuf::cell*>(
            std::memchr(in, carriage_return, static_cast<std::size_t>(end - in)));
        textbuf::cell* const stop = next_cr != nullptr ? next_cr : end;
        std::memmove(out, in, static_cast<std::size_t>(stop - in));
        out += stop - in;
        in = stop + 1;
    }
    return out;
}

}  // namespace

int textbuf::underflow(const ios* reader) {
    // A block may hold nothing but carriage returns, so it may take several.
    while (input_.next == input_.end) {
        if (input_ended_) {
            return end_of_input;
        }
        fill(reader);
    }
    return as_int(*input_.next);
}

int textbuf::take_slow(const ios* reader) {
    const int c = underflow(reader);
    if (c != end_of_input) {
        ++input_.next;
    }
    return c;
}

void textbuf::fill(const ios* reader) {
    start_reading(reader);
    flush_ties(reader);  // every prompt is out before the program waits for input
    cell* const last_block_end = input_.end;
    const long last_raw_length = raw_length_;
    const bool last_dropped_any = dropped_any_;
    reset_reading();  // the input has not ended, or fill would not be called

    const long count = device_ == nullptr ? 0 : device_->read(base_, capacity_);
    if (count <= 0) {
        // The end of the file, or a read that failed, ends the input for good: asking again
        // would make a terminal user end the input twice. The last block stays, all taken, so
        // that its last character can still be given back.
        if (count < 0) {
            note_read_error(static_cast<int>(-count));
        }
        input_.next = input_.end = last_block_end != nullptr ? last_block_end : base_;
        raw_length_ = last_raw_length;
        dropped_any_ = last_dropped_any;
        input_ended_ = true;
        return;
    }
    raw_length_ = count;
    cell* end = base_ + count;
    if (binary_) {
        input_.end = end;
        return;
    }
    auto* end_mark =
        static_cast<cell*>(std::memchr(base_, end_of_text, static_cast<size_t>(count)));
    if (end_mark != nullptr) {
        end = end_mark;
        input_ended_ = true;
    }
    input_.end = drop_carriage_returns(base_, end);
    dropped_any_ = input_.end != end;
}

// Nothing read ahead, and the input not ended: the state of a buffer that has read nothing.
void textbuf::reset_reading() {
    input_.next = input_.end = base_;
    raw_length_ = 0;
    dropped_any_ = false;
    input_ended_ = false;
}

void textbuf::start_reading(const ios* reader) {
    if (direction_ == direction::writing) {
        sync(reader);
        stop_writing();
    }
    direction_ = direction::reading;
}

// How many raw bytes of the last block the characters taken so far stand for: more than the
// characters when carriage returns were dropped before them. The block's bytes are read again
// to count them, which only happens when a stream turns from reading to writing; the device is
// then at the block's end again. -1 when they could not be read again.
long textbuf::raw_bytes_taken() {
    const auto taken = static_cast<long>(input_.next - base_);
    if (!dropped_any_) {
        return taken;
    }
    const long long block_end = device_->tell();
    if (block_end < 0) {
        note_read_error(static_cast<int>(-block_end));
        return -1;
    }
    const int moved = device_->seek(block_end - raw_length_);
    const long count =
        moved != 0 ? -moved : device_->read(base_, static_cast<std::size_t>(raw_length_));
    if (count != raw_length_) {
        note_read_error(count < 0 ? static_cast<int>(-count) : reason::changed_while_read);
        return -1;
    }
    long raw = 0;
    for (long text = 0; text < taken; ++raw) {
        if (base_[raw] != carriage_return) {
            ++text;
        }
    }
    return raw;
}

int textbuf::stop_reading() {
    // Give back what was read ahead, so that writing goes on at the shared position.
    const long raw_taken = raw_bytes_taken();
    const long read_ahead = raw_length_ - raw_taken;
    int error = raw_taken < 0 ? read_error_ : 0;
    if (raw_taken >= 0 && read_ahead > 0) {
        const long long block_end = device_->tell();
        error =
            block_end < 0 ? static_cast<int>(-block_end) : device_->seek(block_end - read_ahead);
        note_read_error(error);
    }
    reset_reading();
    direction_ = direction::idle;
    return error;
}

int textbuf::place_gone() const {
    const long long here = device_->tell();
    if (here < 0) {
        return static_cast<int>(-here);
    }
    const long long size = device_->size();
    if (size < 0) {
        return static_cast<int>(-size);
    }
    return size < here ? reason::changed_while_read : 0;
}

void textbuf::note_read_error(int error) noexcept {
    if (read_error_ == 0) {
        read_error_ = error;
    }
}

// --- Writing -------------------------------------------------------------------------------

bool textbuf::start_writing() {
    if (!mode_known_) {
        mode_known_ = true;
        terminal_ = device_->is_terminal();
        write_through_ = terminal_;
    }
    int error = 0;
    if (direction_ == direction::reading) {
        error = stop_reading();
        if (error == 0) {
            error = place_gone();
        }
    }
    direction_ = direction::writing;
    output_.next = base_;
    put_end_ = base_ + capacity_;
    update_output_end();
    // Nothing is written where reading stopped once that place is gone: what follows is
    // dropped (sync), and the failure is reported.
    return error == 0 || record_write(error);
}

void textbuf::stop_writing() {
    output_.next = put_end_ = nullptr;
    direction_ = direction::idle;
    update_output_end();
}

// A text that does not fit in the room left, or no text: a character at a time, each going
// out with the buffer when it is full.
bool textbuf::write_slow(const char* text, std::size_t length, const ios* writer) {
    bool delivered = true;
    for (std::size_t i = 0; i < length; ++i) {
        delivered = put(text[i], writer) && delivered;
    }
    return delivered;
}

bool textbuf::put_slow(char c, const ostream* writer) {
    return put_slow(c, static_cast<const ios*>(writer));
}

bool textbuf::write_slow(const char* text, std::size_t length, const ostream* writer) {
    return write_slow(text, length, static_cast<const ios*>(writer));
}

bool textbuf::put_slow(char c, const ios* writer) {
    if (device_ == nullptr || read_only_) {
        return false;  // no file to deliver it to
    }
    if (output_.next < put_end_) {  // room, where the window is closed
        *output_.next++ = static_cast<cell>(c);
        return true;
    }
    if (direction_ != direction::writing) {
        if (!start_writing()) {
            return false;
        }
    } else if (!sync(writer)) {  // the buffer is full
        return false;
    }
    *output_.next++ = static_cast<cell>(c);
    return true;
}

namespace {

// Writes out the stream's tie after its own tie, and so on, since each of them writes text out:
// the chain is followed to its end, or to where it would close a circle, which standard C++
// forbids and a tie() may still make.
[[gnu::noinline]] void flush_chain(const ios* stream) {
    constexpr int longest_chain = 16;
    const ostream* chain[longest_chain];
    int length = 0;
    for (const ios* link = stream; link != nullptr && length < longest_chain;) {
        const ostream* const tie = link->tie();
        if (tie == nullptr || tie == stream ||
            std::find(chain, chain + length, tie) != chain + length) {
            break;
        }
        chain[length++] = tie;
        link = tie;
    }
    while (length > 0) {
        chain[--length]->rdbuf()->sync();
    }
}

}  // namespace

void textbuf::flush_ties(const ios* stream) {
    if (stream != nullptr && stream->tie() != nullptr) {
        flush_chain(stream);
    }
    if (tied_ != nullptr) {
        tied_->flush_ties(nullptr);
        tied_->sync();
    }
}

bool textbuf::sync(const ios* writer) {
    if (direction_ != direction::writing) {
        return write_error_ == 0;
    }
    if (output_.next != base_) {
        flush_ties(writer);  // what the tied streams hold was written first
    }
    // Counted after the ties: a tie on this very buffer has written it out already.
    const auto pending = static_cast<std::size_t>(output_.next - base_);
    output_.next = base_;
    update_output_end();
    // After a failed write the rest of the output is dropped: the failure is reported once, at
    // the end of the run, and what did arrive stays a clean prefix of the text.
    if (write_error_ != 0) {
        return false;
    }
    return writes_crlf() ? write_crlf(base_, pending) : write_out(base_, pending);
}

bool textbuf::writes_crlf() const noexcept {
    if (binary_) {
        return false;
    }
    return line_ends_ == line_ends::system ? system_io::crlf_line_ends
                                           : line_ends_ == line_ends::crlf;
}

bool textbuf::write_out(const cell* bytes, std::size_t length) {
    return record_write(device_->write(bytes, length));
}

// Writes each line feed as a carriage return and a line feed, through a block of twice the
// pending text's size, so that what the buffer held goes out in one write. Through a small
// block on the stack when the pending text fits in it, or when the large one cannot be had:
// the large one is the heap's for this one write, since nothing of it outlives the write and a
// block kept across writes would have to outlive the last static object's output too.
bool textbuf::write_crlf(const cell* bytes, std::size_t length) {
    cell small[2 * 512];
    std::unique_ptr<cell[]> large;
    cell* expanded = small;
    std::size_t room = sizeof small;
    if (2 * length > room) {
        large.reset(new (std::nothrow) cell[2 * length]);
        if (large != nullptr) {
            expanded = large.get();
            room = 2 * length;
        }
    }
    std::size_t used = 0;
    for (std::size_t i = 0; i < length; ++i) {
        if (used + 2 > room) {
            if (!write_out(expanded, used)) {
                return false;
            }
            used = 0;
        }
        if (bytes[i] == '\n') {
            expanded[used++] = carriage_return;
        }
        expanded[used++] = bytes[i];
    }
    return write_out(expanded, used);
}

bool textbuf::record_write(int error) {
    if (error != 0) {
        write_error_ = error;
    }
    return error == 0;
}

// --- Control -------------------------------------------------------------------------------

namespace detail {

bool textbuf_control::write_direct(const char* bytes, std::size_t length) {
    return buffer().sync(stream_) &&
           buffer().write_out(reinterpret_cast<const cell*>(bytes), length);
}

bool textbuf_control::seek_to(long long offset) {
    textbuf& b = buffer();
    const bool moved = b.sync(stream_);
    if (b.direction_ == textbuf::direction::writing) {
        b.stop_writing();
    }
    b.reset_reading();
    b.direction_ = textbuf::direction::idle;
    const int error = b.device_->seek(offset);
    b.note_read_error(error);
    return moved && error == 0;
}

long long textbuf_control::tell() {
    textbuf& b = buffer();
    std::size_t pending = 0;
    if (b.direction_ == textbuf::direction::writing) {
        pending = static_cast<std::size_t>(b.output_.next - b.base_);
        if (b.writes_crlf()) {
            for (const cell* c = b.base_; c < b.output_.next; ++c) {
                pending += *c == '\n' ? 1 : 0;
            }
        }
    } else if (b.direction_ == textbuf::direction::reading) {
        b.stop_reading();  // the file's position is then the next character's
    }
    const long long position = b.device_->tell();
    if (position < 0) {
        b.note_read_error(static_cast<int>(-position));
        return -1;
    }
    return position + static_cast<long long>(pending);
}

void textbuf_control::attach(device* file) noexcept {
    textbuf& b = buffer();
    b.device_ = file;
    b.binary_ = false;
    b.read_only_ = false;
    b.direction_ = textbuf::direction::idle;
    b.mode_known_ = false;
    b.terminal_ = false;
    b.write_through_ = false;
    b.read_error_ = b.write_error_ = 0;
    b.reset_reading();
    b.output_.next = b.put_end_ = nullptr;
    b.update_output_end();
}

}  // namespace detail

}  // namespace platform
