// A text-mode stream buffer over a file descriptor: the platform's rules for text streams.
//
// Reading drops every carriage-return byte, and a byte 0x1A ends the input as the end of the
// file does. Both rules are applied once to each block as it is read, so taking a character
// never meets them. Once the input has ended, by either mark or by a failed read, the buffer
// asks the system for nothing more until it is moved back to the start. Where the system
// stores a line end as a carriage return and a line feed, each line feed is written out so.
//
// Reading and writing share one buffer and one position in the file, so a buffer switches
// direction by writing out what it holds or by giving back what it read ahead. Output is
// either collected until the buffer is full or, for a terminal, written out at the end of
// every operation.
//
// The per-character paths are inline and cost a pointer comparison in the common case; the
// slow paths, which talk to the system, live in textbuf.cpp.
#pragma once

#include <cstddef>

namespace platform {

namespace detail {
// What a stream keeps besides its characters: its state and its format. A stream has exactly
// one buffer, and the two directions of a file stream share theirs, so the buffer holds it and
// both directions see one state. The values are those of ios (ios.h).
struct stream_state {
    unsigned char state = 0;
    static constexpr unsigned skip_white_space = 1;      // ios::skipws
    static constexpr unsigned unit_buffered = 1u << 13;  // ios::unitbuf

    unsigned flags = skip_white_space;
    int width = 0;
    int precision = 6;
    char fill = ' ';
    long long count = 0;  // the characters taken by the last unformatted read
};
}  // namespace detail

class textbuf {
public:
    static constexpr int end_of_input = -1;

    // The storage holds bytes of this type, which unlike char cannot alias the buffer's own
    // positions: storing a character then does not force the per-character paths to load
    // every position again from memory.
    using cell = char8_t;

    // The buffer does not own its storage or its descriptor: console buffers live for the whole
    // run, and a file stream owns both. Before this buffer asks the system for input, and
    // before it writes out output of its own, the tied buffer's output is written out: a
    // prompt is seen before the program waits, and an error message comes after the text
    // before it.
    enum buffering : bool { buffered, unit_buffered };
    constexpr textbuf(int fd, cell* storage, std::size_t capacity, textbuf* tied = nullptr,
                      buffering mode = buffered) noexcept
        : fd_(fd),
          base_(storage),
          capacity_(capacity),
          tied_(tied),
          write_through_(mode),
          unit_buffered_(mode) {
        if (mode == unit_buffered) {
            stream_.flags |= detail::stream_state::unit_buffered;
        }
    }

    textbuf(const textbuf&) = delete;
    textbuf& operator=(const textbuf&) = delete;

    // --- Reading ---------------------------------------------------------------------------

    // The next character without taking it, or end_of_input.
    int peek() { return next_ < text_end_ ? as_int(*next_) : underflow(); }

    // Takes the next character, or returns end_of_input.
    int take() { return next_ < text_end_ ? as_int(*next_++) : take_slow(); }

    // Steps back over the character taken last, storing c in its place; false when it is no
    // longer in the buffer (it came with an earlier block, or nothing was taken).
    bool put_back(char c) noexcept {
        if (next_ == base_ || next_ == nullptr) {
            return false;
        }
        *--next_ = static_cast<cell>(c);
        return true;
    }
    // The character taken last, when it is still in the buffer, or end_of_input.
    int last_taken() const noexcept {
        return next_ == base_ || next_ == nullptr ? end_of_input : as_int(next_[-1]);
    }

    // Takes the character that peek has just returned, and returns the one after it.
    int next() {
        ++next_;
        return peek();
    }

    // For a reader that scans a run of characters at once: those read but not yet taken are
    // [unread(), unread_end()); take_up_to(p) takes those before p.
    const cell* unread() const noexcept { return next_; }
    const cell* unread_end() const noexcept { return text_end_; }
    void take_up_to(const cell* position) noexcept { next_ += position - next_; }

    // --- Writing ---------------------------------------------------------------------------

    // Stores one character; false when it cannot be delivered.
    bool put(char c) {
        if (put_next_ < put_end_) {
            *put_next_++ = static_cast<cell>(c);
            return true;
        }
        return put_slow(c);
    }
    bool write(const char* text, std::size_t length) {
        bool delivered = true;
        for (std::size_t i = 0; i < length; ++i) {
            delivered = put(text[i]) && delivered;
        }
        return delivered;
    }

    // Writes out the pending output, after the tied buffer's; false when that failed now or
    // before.
    bool sync();

    // Whether a character written now needs nothing but storing: no width to pad it to, and
    // no terminal or unit buffering to write it out at once. One flag, so that a program
    // that echoes a file one character at a time tests one byte for both. False until the
    // buffer knows whether its file is a terminal.
    bool plain_output() const noexcept { return plain_output_; }

    // Called at the end of every output operation: a terminal receives the text at once.
    void operation_done() {
        if (write_through_) {
            sync();
        }
    }

    // Writes bytes at once, after any pending output, bypassing the buffer and the line-end
    // rule: for control sequences that are not part of the program's text.
    bool write_direct(const char* bytes, std::size_t length);

    // --- Position and descriptor -----------------------------------------------------------

    // Writes out pending output, then moves the shared position to offset (from the start),
    // with nothing read ahead; false when the output or the move failed.
    bool seek_to(long long offset);
    bool seek_to_start() { return seek_to(0); }

    // The offset in the file of the next character to read or write: what was read ahead is
    // given back first (so the carriage returns dropped before it count), and pending output
    // counts as written. -1 when it cannot be told; the reason is then the read error.
    long long tell();

    // Writes out the tied buffer's output now, after that of the buffer it is tied to in turn:
    // before every extraction, whether or not it will have to wait for input.
    void flush_tie() {
        if (tied_ != nullptr) {
            tied_->flush_tie();
            tied_->sync();
        }
    }

    int fd() const noexcept { return fd_; }
    void attach(int fd) noexcept;

    // Unit buffering: the text is written out at the end of every output operation, whether or
    // not the file is a terminal.
    void set_unit_buffered(bool unit) noexcept {
        unit_buffered_ = unit;
        write_through_ = unit || (mode_known_ && terminal_);
        note_format();
    }

    // The width of the stream's next formatted operation (ios::width).
    void set_width(int width) noexcept {
        stream_.width = width;
        note_format();
    }

    // The state and format of the stream on this buffer.
    detail::stream_state& stream() noexcept { return stream_; }
    const detail::stream_state& stream() const noexcept { return stream_; }

    // Binary: no text rules, neither on reading (carriage returns and 0x1A are bytes like any
    // other) nor on writing (a line feed stays a line feed).
    void set_binary(bool binary) noexcept { binary_ = binary; }

    // Read only: a character written fails at once, as when no file is open, instead of
    // waiting in the buffer for a write that the system will refuse.
    void set_read_only(bool read_only) noexcept { read_only_ = read_only; }

    // Whether each line feed is written out as a carriage return and a line feed. Unless set
    // otherwise, the system's own text rule: how it stores the end of a line in a text file.
    // Reading accepts both either way, since carriage returns are dropped.
    void set_crlf_line_ends(bool crlf) noexcept {
        line_ends_ = crlf ? line_ends::crlf : line_ends::lf;
    }

    // For a buffer whose text is a message for a person, the system's words in UTF-8 among it:
    // written out so that its characters reach the reader as they are meant, where the system
    // shows text in characters of its own rather than as bytes.
    void set_message_text() noexcept { message_text_ = true; }

    // The reason (an error value, system_error.h) for the first failed read, and for the first
    // failed write; 0 while nothing failed.
    int read_error() const noexcept { return read_error_; }
    int write_error() const noexcept { return write_error_; }

    // Keeps error as the reason for a failed read, unless one failed before: a read of the same
    // input outside the buffer (the key wait's) fails the buffer's input too.
    void note_read_error(int error);

private:
    enum class direction : unsigned char { idle, reading, writing };
    enum class line_ends : unsigned char { system, lf, crlf };

    static int as_int(cell c) noexcept { return c; }

    void note_format() noexcept {
        plain_output_ = mode_known_ && !write_through_ && stream_.width == 0;
    }

    int underflow();
    int take_slow();
    bool put_slow(char c);
    void fill();
    long raw_bytes_taken();
    void start_reading();
    // Gives back what was read ahead; 0, or why the place reading reached could not be found.
    int stop_reading();
    // Whether the file still reaches the position: 0, or changed_while_read when another
    // process shortened it since its block was read, so that writing there would leave a gap
    // of zero bytes before the text.
    int place_gone() const;
    void reset_reading();
    // Turns the buffer to writing; false, with the write error kept, when the place reading
    // reached is gone and nothing may be written there.
    bool start_writing();
    void stop_writing();
    bool write_out(const cell* bytes, std::size_t length);
    bool write_crlf(const cell* bytes, std::size_t length);
    bool writes_crlf() const noexcept;
    bool record_write(int error);

    int fd_;
    cell* base_;
    std::size_t capacity_;
    textbuf* tied_ = nullptr;
    direction direction_ = direction::idle;
    bool write_through_ = false;
    bool mode_known_ = false;
    bool terminal_ = false;
    bool unit_buffered_ = false;
    bool plain_output_ = false;
    bool binary_ = false;
    bool read_only_ = false;
    line_ends line_ends_ = line_ends::system;
    bool message_text_ = false;
    int read_error_ = 0;
    int write_error_ = 0;
    detail::stream_state stream_{};

    // Reading: the text of the last block read is [base_, text_end_), its carriage returns
    // dropped and its end cut at a 0x1A; next_ is the next character to take. The block was
    // raw_length_ bytes long, and had carriage returns when dropped_any_ is set. When
    // input_ended_ is set, the end of the file, a 0x1A or a failed read has been met, and
    // nothing more is read.
    cell* next_ = nullptr;
    cell* text_end_ = nullptr;
    long raw_length_ = 0;
    bool dropped_any_ = false;
    bool input_ended_ = false;

    // Writing: pending output is [base_, put_next_), room up to put_end_.
    cell* put_next_ = nullptr;
    cell* put_end_ = nullptr;
};

}  // namespace platform
