#include "platform/textbuf.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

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

int textbuf::underflow() {
    // A block may hold nothing but carriage returns, so it may take several.
    while (next_ == text_end_) {
        if (input_ended_ || !fill()) {
            return end_of_input;
        }
    }
    return as_int(*next_);
}

int textbuf::take_slow() {
    const int c = underflow();
    if (c != end_of_input) {
        ++next_;
    }
    return c;
}

bool textbuf::fill() {
    if (direction_ == direction::writing) {
        sync();
        stop_writing();
    }
    flush_tie();  // every prompt is out before the program waits for input
    direction_ = direction::reading;
    next_ = text_end_ = base_;
    raw_length_ = 0;
    dropped_any_ = false;

    const long count = system_io::read_some(fd_, base_, capacity_);
    if (count <= 0) {
        if (count < 0 && read_error_ == 0) {
            read_error_ = static_cast<int>(-count);
        }
        return false;
    }
    raw_length_ = count;
    cell* end = base_ + count;
    auto* end_mark =
        static_cast<cell*>(std::memchr(base_, end_of_text, static_cast<size_t>(count)));
    input_ended_ = end_mark != nullptr;
    if (input_ended_) {
        end = end_mark;
    }
    text_end_ = drop_carriage_returns(base_, end);
    dropped_any_ = text_end_ != end;
    return true;
}

// How many raw bytes of the last block the characters taken so far stand for: more than the
// characters when carriage returns were dropped before them. The block's bytes are read again
// to count them, which only happens when a stream turns from reading to writing.
long textbuf::raw_bytes_taken() {
    const long taken = next_ - base_;
    if (!dropped_any_) {
        return taken;
    }
    const off_t block_end = ::lseek(fd_, 0, SEEK_CUR);
    const auto length = static_cast<std::size_t>(raw_length_);
    if (block_end < 0 || ::pread(fd_, base_, length, block_end - raw_length_) != raw_length_) {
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

void textbuf::stop_reading() {
    // Give back what was read ahead, so that writing goes on at the shared position.
    const long raw_taken = raw_bytes_taken();
    const long read_ahead = raw_length_ - raw_taken;
    if ((raw_taken < 0 || (read_ahead > 0 && ::lseek(fd_, -read_ahead, SEEK_CUR) < 0)) &&
        read_error_ == 0) {
        read_error_ = errno;
    }
    next_ = text_end_ = base_;
    raw_length_ = 0;
    dropped_any_ = false;
    input_ended_ = false;
    direction_ = direction::idle;
}

// --- Writing -------------------------------------------------------------------------------

bool textbuf::start_writing() {
    if (!mode_known_) {
        mode_known_ = true;
        write_through_ = ::isatty(fd_) == 1;
    }
    if (direction_ == direction::reading) {
        stop_reading();
    }
    direction_ = direction::writing;
    put_next_ = base_;
    put_end_ = base_ + capacity_;
    return true;
}

void textbuf::stop_writing() {
    put_next_ = put_end_ = nullptr;
    direction_ = direction::idle;
}

bool textbuf::put_slow(char c) {
    if (direction_ != direction::writing) {
        start_writing();
    } else if (!sync()) {  // the buffer is full
        return false;
    }
    *put_next_++ = static_cast<cell>(c);
    return true;
}

bool textbuf::write(const char* text, std::size_t length) {
    bool delivered = true;
    for (std::size_t i = 0; i < length; ++i) {
        delivered = put(text[i]) && delivered;
    }
    return delivered;
}

bool textbuf::sync() {
    if (direction_ != direction::writing) {
        return write_error_ == 0;
    }
    const auto pending = static_cast<std::size_t>(put_next_ - base_);
    put_next_ = base_;
    // After a failed write the rest of the output is dropped: the failure is reported once, at
    // the end of the run, and what did arrive stays a clean prefix of the text.
    if (write_error_ != 0) {
        return false;
    }
    return write_out(base_, pending);
}

bool textbuf::write_direct(const char* bytes, std::size_t length) {
    return sync() && write_out(bytes, length);
}

bool textbuf::write_out(const void* bytes, std::size_t length) {
    const int error = system_io::write_all(fd_, bytes, length);
    if (error != 0) {
        write_error_ = error;
    }
    return error == 0;
}

// --- Position and descriptor ---------------------------------------------------------------

bool textbuf::seek_to_start() {
    bool moved = sync();
    if (direction_ == direction::writing) {
        stop_writing();
    }
    next_ = text_end_ = base_;
    raw_length_ = 0;
    dropped_any_ = false;
    input_ended_ = false;
    direction_ = direction::idle;
    if (::lseek(fd_, 0, SEEK_SET) < 0) {
        if (read_error_ == 0) {
            read_error_ = errno;
        }
        moved = false;
    }
    return moved;
}

void textbuf::attach(int fd) noexcept {
    fd_ = fd;
    direction_ = direction::idle;
    mode_known_ = false;
    write_through_ = false;
    input_ended_ = false;
    read_error_ = write_error_ = 0;
    next_ = text_end_ = base_;
    raw_length_ = 0;
    dropped_any_ = false;
    put_next_ = put_end_ = nullptr;
}

}  // namespace platform
