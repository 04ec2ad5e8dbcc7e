// A text-mode stream buffer over a device (a file, a pipe, a terminal): the platform's rules for
// text streams.
//
// Reading drops every carriage-return byte, and a byte 0x1A ends the input as the end of the
// file does. Both rules are applied once to each block as it is read, so taking a character
// never meets them. Once the input has ended, by either mark or by a failed read, the buffer
// asks its device for nothing more until it is moved back to the start. Where the system
// stores a line end as a carriage return and a line feed, each line feed is written out so.
//
// Reading and writing share one buffer and one position in the file, so a buffer switches
// direction by writing out what it holds or by giving back what it read ahead. Output is
// either collected until the buffer is full or, for a terminal, written out at the end of
// every operation.
//
// The per-character paths are inline and cost a pointer comparison in the common case; the
// slow paths, which call the device once per block, live in textbuf.cpp.
//
// This header is the buffer as a program sees it through rdbuf(): the window of characters to
// take and to put. What the platform's own code does with a buffer besides (attaching a file,
// its modes, moving the position, the reasons for failures, scanning a run of characters) is
// its control surface, src/textbuf_control.h; the device is src/device.h. The stream's state and
// format are the stream's (ios.h), not the buffer's.
#pragma once

#include "platform/language.h"  // first: a build in an older C++ stops there

#include <cstddef>

namespace platform {

class ios;
class ostream;
class textbuf;
namespace detail {
class device;
class textbuf_facts;
class textbuf_control;
// A stream's characters into its buffer, and the end of its output operations (ostream.h).
inline void put_into(ios& stream, textbuf& buffer, char c);
inline void operation_done(const ios& stream, textbuf& buffer);
}  // namespace detail

class textbuf {
public:
    static constexpr int end_of_input = -1;

    // The storage holds bytes of this type, which unlike char cannot alias the buffer's own
    // positions: storing a character then does not force the per-character paths to load
    // every position again from memory.
    using cell = char8_t;

    // Characters to take, or room to store them, at once: [next, end).
    struct window {
        cell* next;
        cell* end;
    };

    // The buffer does not own its storage or its device: console buffers live for the whole
    // run, and a file stream owns both. Before this buffer asks the system for input, and
    // before it writes out output of its own, the tied buffer's output is written out: a fact
    // of the two buffers, whichever stream reads or writes, as clog's text goes out before
    // cerr's on the standard error they share. (A stream's own tie, ios.h, is the stream's:
    // the stream gives it to the slow paths below.) The streams made on a unit_buffered
    // buffer start with unitbuf.
    enum buffering : bool { buffered, unit_buffered };
    constexpr textbuf(detail::device& device, cell* storage, std::size_t capacity,
                      textbuf* tied = nullptr, buffering mode = buffered) noexcept
        : device_(&device),
          base_(storage),
          capacity_(capacity),
          tied_(tied),
          unit_buffered_(mode) {}
    // A buffer with no device: every read ends at once and every character written fails,
    // until the platform gives it one (a file stream's, while a file is open).
    constexpr textbuf() noexcept = default;

    // --- Reading ---------------------------------------------------------------------------

    // The next character without taking it, or end_of_input.
    int peek() { return peek(no_stream); }

    // Takes the next character, or returns end_of_input.
    int take() { return take(no_stream); }

    // How many characters can be read without asking the system: those the buffer holds, or -1
    // once the input has ended and none is left.
    std::ptrdiff_t in_avail() const noexcept {
        if (input_.next < input_.end) {
            return input_.end - input_.next;
        }
        return input_ended_ ? -1 : 0;
    }

    // --- Writing ---------------------------------------------------------------------------

    // Stores one character; false when it cannot be delivered.
    bool put(char c) { return put(c, no_stream); }
    // Stores a text: one copy when it fits in the room left, as most do.
    bool write(const char* text, std::size_t length) { return write(text, length, no_stream); }

    // Called at the end of every output operation: a terminal receives the text at once. (A
    // stream with unitbuf writes its text out itself.)
    void operation_done() { operation_done(nullptr); }

    // Writes out the pending output, after the tied buffer's; false when that failed now or
    // before.
    bool sync() { return sync(nullptr); }

private:
    // The platform's own code and its tests control the buffer through textbuf_control.h; a
    // stream reads the buffering its buffer starts with, and takes its windows.
    friend class detail::textbuf_facts;
    friend class detail::textbuf_control;
    friend class ios;
    friend class istream;
    friend class ostream;
    friend void detail::put_into(ios& stream, textbuf& buffer, char c);
    friend void detail::operation_done(const ios& stream, textbuf& buffer);

    // The paths of a stream: as the public ones, with the stream that reads or writes, whose
    // tie is written out when the slow path asks the system for input or writes text out. A
    // tie is looked at there only, so that the per-character paths stay a pointer comparison.
    // Null for none: a program's own call of the buffer's members. The stream comes as its own
    // class and is seen as an ios on the slow path only, so that an ostream's inline paths never
    // look up its virtual base for it.
    template <class Stream>
    int peek(const Stream* reader) {
        return input_.next < input_.end ? as_int(*input_.next) : underflow(as_ios(reader));
    }
    template <class Stream>
    int take(const Stream* reader) {
        return input_.next < input_.end ? as_int(*input_.next++) : take_slow(as_ios(reader));
    }
    template <class Stream>
    bool put(char c, const Stream* writer) {
        if (output_.next < output_.end) [[likely]] {
            *output_.next++ = static_cast<cell>(c);
            return true;
        }
        return put_slow(c, writer);
    }
    template <class Stream>
    bool write(const char* text, std::size_t length, const Stream* writer) {
        if (length - 1 < static_cast<std::size_t>(put_end_ - output_.next)) [[likely]] {
            __builtin_memcpy(output_.next, text, length);
            output_.next += length;
            return true;
        }
        return write_slow(text, length, writer);
    }
    template <class Stream>
    static const ios* as_ios(const Stream* stream) noexcept {
        return stream;
    }
    static constexpr const ios* no_stream = nullptr;
    void operation_done(const ios* writer) {
        if (write_through_) {
            sync(writer);
        }
    }
    bool sync(const ios* writer);

    // A copy would share the storage and the device: only the control surface copies, to
    // exchange two buffers (textbuf_control::swap).
    textbuf(const textbuf&) = default;
    textbuf& operator=(const textbuf&) = default;

    enum class direction : unsigned char { idle, reading, writing };
    enum class line_ends : unsigned char { system, lf, crlf };

    static int as_int(cell c) noexcept { return c; }

    // The per-character paths of the streams take from and store into a window of the buffer,
    // [next, end): a character at once, with nothing else to do. The window a stream uses is
    // its own choice (ios.h): its buffer's while the stream's state and format let a character
    // through, the closed window otherwise, so that streams sharing the buffer each follow
    // their own state. The closed window is empty and stays so: nothing is ever stored
    // through it.
    static inline window closed_{};

    // The buffer's own window for output closes while its text is written through: a closed
    // window ends where it starts, and the slow path moves it on.
    void update_output_end() noexcept { output_.end = write_through_ ? output_.next : put_end_; }

    // Writes out the output of the stream's tie (none for a null stream), then the tied
    // buffer's, after that of the buffer it is tied to in turn: a prompt is seen before the
    // program waits, and cout's text, then clog's, before cerr's.
    void flush_ties(const ios* stream);
    void note_read_error(int error) noexcept;

    int underflow(const ios* reader);
    int take_slow(const ios* reader);
    bool put_slow(char c, const ios* writer);
    bool write_slow(const char* text, std::size_t length, const ios* writer);
    // The same for an ostream's own inline paths, which then never find its virtual base.
    bool put_slow(char c, const ostream* writer);
    bool write_slow(const char* text, std::size_t length, const ostream* writer);
    void fill(const ios* reader);
    long raw_bytes_taken();
    void start_reading(const ios* reader);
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

    // None while a file stream has no file open.
    detail::device* device_ = nullptr;
    cell* base_ = nullptr;
    std::size_t capacity_ = 0;
    textbuf* tied_ = nullptr;
    direction direction_ = direction::idle;
    // Whether the device is a terminal, known from the first write on: its text is then
    // written through at the end of every output operation.
    bool write_through_ = false;
    bool mode_known_ = false;
    bool terminal_ = false;
    // Whether the streams made on this buffer start with unitbuf (cerr's).
    bool unit_buffered_ = false;
    bool binary_ = false;
    bool read_only_ = false;
    line_ends line_ends_ = line_ends::system;
    int read_error_ = 0;
    int write_error_ = 0;
    // Reading: the text of the last block read is [base_, input_.end), its carriage returns
    // dropped and its end cut at a 0x1A; input_.next is the next character to take. The block
    // was raw_length_ bytes long, and had carriage returns when dropped_any_ is set. When
    // input_ended_ is set, the end of the file, a 0x1A or a failed read has been met, and
    // nothing more is read.
    window input_{};
    long raw_length_ = 0;
    bool dropped_any_ = false;
    bool input_ended_ = false;

    // Writing: pending output is [base_, output_.next), room up to put_end_. The window's end
    // is put_end_, or output_.next (as it was) while the text is written through to a
    // terminal, so that every character goes the full way.
    window output_{};
    cell* put_end_ = nullptr;
};

}  // namespace platform
