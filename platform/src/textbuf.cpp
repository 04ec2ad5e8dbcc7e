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

int textbuf::underflow() {
    for (;;) {
        if (next_ < run_end_) {
            return as_int(*next_);
        }
        if (next_ < text_end_) {  // a carriage return: text mode drops it
            ++next_;
            find_run_end();
            continue;
        }
        if (input_ended_ || !fill()) {
            return end_of_input;
        }
    }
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
    next_ = run_end_ = text_end_ = data_end_ = base_;

    const long count = system_io::read_some(fd_, base_, capacity_);
    if (count <= 0) {
        if (count < 0 && read_error_ == 0) {
            read_error_ = static_cast<int>(-count);
        }
        return false;
    }
    data_end_ = base_ + count;
    auto* end_mark =
        static_cast<char*>(std::memchr(base_, end_of_text, static_cast<size_t>(count)));
    input_ended_ = end_mark != nullptr;
    text_end_ = input_ended_ ? end_mark : data_end_;
    find_run_end();
    return true;
}

void textbuf::find_run_end() {
    auto* cr = static_cast<char*>(
        std::memchr(next_, carriage_return, static_cast<size_t>(text_end_ - next_)));
    run_end_ = cr != nullptr ? cr : text_end_;
}

void textbuf::stop_reading() {
    // Give back what was read ahead, so that writing goes on at the shared position.
    const long read_ahead = data_end_ - next_;
    if (read_ahead > 0 && ::lseek(fd_, -read_ahead, SEEK_CUR) < 0 && read_error_ == 0) {
        read_error_ = errno;
    }
    next_ = run_end_ = text_end_ = data_end_ = base_;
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
    *put_next_++ = c;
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

bool textbuf::write_out(const char* bytes, std::size_t length) {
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
    next_ = run_end_ = text_end_ = data_end_ = base_;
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
    next_ = run_end_ = text_end_ = data_end_ = base_;
    put_next_ = put_end_ = nullptr;
}

}  // namespace platform
