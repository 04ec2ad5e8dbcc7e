// The file streams: ifstream reads a named file, ofstream writes one, fstream does both, each
// through one buffer with one position in the file shared by both directions, and with
// everything the console streams have (>> and << of every type, the members, the format).
//
// A file is read by the console platform's text rules (carriage returns skipped, a byte 0x1A
// ends the content, the bytes behind it stay in the file) and written by them (on Windows
// each line feed as a carriage return and a line feed), unless it is opened ios::binary.
// Written characters collect in the buffer and reach the file when the stream moves, when the
// buffer is full, when the stream turns to reading, or when it is closed.
//
// A file that cannot be opened leaves the stream closed and bad, without a word: if (!file)
// tells, and error() tells why.
#pragma once

#include <cstddef>
#include <iosfwd>

#include "platform/istream.h"
#include "platform/ostream.h"
#include "platform/textbuf.h"

namespace platform {

// A position in a file, and an offset from one: a byte offset, 64 bits wide on every system, so
// that a file past 2 GiB has a position there too (the classic streampos was a long, which on
// Windows is 32 bits and would wrap).
using streampos = long long;
using streamoff = std::streamoff;  // standard C++'s, 64 bits too, so that the two names are one

// An input and output stream on one buffer. Its input and output parts share their one ios, a
// virtual base of each: one state and one format, whichever part a member is reached through.
class iostream : public istream, public ostream {
public:
    explicit iostream(textbuf& buffer) noexcept { init(buffer); }

protected:
    // For a stream that gives ios its buffer itself (fstream). Each default constructor here
    // has a body, though empty: a defaulted one would make the constructors that delegate to
    // it zero the whole stream first, ios and its windows with it.
    iostream() noexcept {}
};

namespace detail {

// A file's name as a program holds it: a C string, or a std::string that lasts until the call
// that takes it returns.
class file_name {
public:
    file_name(const char* text) noexcept : text_(text) {}
    file_name(const std::string& text) noexcept;  // fstream.cpp: this header needs no <string>
    const char* c_str() const noexcept { return text_; }

private:
    const char* text_;
};

// A file while it is open: its device and the buffer's storage (fstream.cpp).
struct opened_file;

// What the three file streams share: the buffer, its file, and opening, moving and closing it.
// The first base of each after the stream's ios, so that the buffer is built before the
// stream's parts that read and write through it.
//
// The buffer's 64 KiB of storage and the file's device are allocated when a file is opened and
// freed when it is closed: a stream is a few hundred bytes, and one without a file holds no
// storage. A stream
// moves as standard C++'s file streams do: the stream moved from keeps its format, without a
// file; a stream assigned to closes its own file first, and the one assigned from takes its
// format; swap exchanges the files and the formats.
class file_stream_base : public virtual ios {
public:
    // The protection of a file that open creates: read and write for the owner only.
    static constexpr int openprot = 0600;

    file_stream_base(const file_stream_base&) = delete;
    file_stream_base& operator=(const file_stream_base&) = delete;

    bool is_open() const noexcept;

    // Writes out what the buffer holds and closes the file; error() still tells of failures,
    // a failed close among them. The stream fails when it was not open, when the text could
    // not all be written out, or when the close failed.
    void close();

    // Why open failed, else why a write to the file failed, else why a read or a move failed,
    // else why the close failed: an error value (system_error.h); 0 while nothing failed.
    int error() const noexcept;

protected:
    file_stream_base() noexcept { init(file_); }
    // Takes other's file, its buffer, its state and format; other keeps its format, without a
    // file.
    file_stream_base(file_stream_base&& other) noexcept;
    ~file_stream_base();

    // Closes this stream's file, then takes other's file and buffer; the two exchange their
    // states and formats, and other is left without a file.
    void move_assign(file_stream_base& other) noexcept;
    // Exchanges the files, the buffers, the states and the formats.
    void swap_with(file_stream_base& other) noexcept;

    // Opens name in mode, at offset 0 with an empty buffer (at the end with ios::ate, and with
    // ios::app unless it reads too), the stream good whatever the file before it left:
    // - ios::in reads, ios::out writes, ios::app writes and every write goes to the end; a
    //   stream that does not write fails (turns bad) at its first character written;
    // - a file opened for writing is created when absent, with the permission bits prot
    //   whatever the umask, unless ios::nocreate; ios::noreplace fails when it exists;
    // - ios::out alone empties the file, as ios::trunc does; with ios::in, ios::app or
    //   ios::ate its content is kept.
    // When the file cannot be opened, the stream is failed and bad, and when it is open already,
    // failed; the file is left as it was.
    void open_file(const char* name, ios::open_mode mode, int prot);

    // The position as a byte offset in the file, or -1 when the stream has failed or the
    // position cannot be told. While a stream that appends has text pending, the position is
    // where that text goes: the text is written out first.
    streampos tell();

    // Moves the position to offset from the start, the current position or the end; what was
    // written is written out first, and nothing read ahead is kept. A move before the start,
    // one that fails, and any move of a bad stream set the fail state; the state is otherwise
    // as it was.
    void seek(streamoff offset, ios::seek_dir from);

private:
    // A file not opened: the stream failed and bad.
    void refuse_open();
    // Writes out and closes the file, if one is open, leaving the state as it is; frees its
    // device and storage.
    void release() noexcept;
    void free_file() noexcept;
    void swap_files(file_stream_base& other) noexcept;

    textbuf file_;
    // The open file, owned here (new in open, delete in close): this header does without
    // <memory>.
    opened_file* open_ = nullptr;
    // A failure the buffer no longer holds: a failed open, or one from before close.
    int kept_error_ = 0;
    // Opened with ios::app: every write goes to the end of the file.
    bool appending_ = false;
};

}  // namespace detail

class ifstream : public detail::file_stream_base, public istream {
public:
    ifstream() noexcept {}
    explicit ifstream(detail::file_name name, open_mode mode = in, int prot = openprot)
        : ifstream() {
        open(name, mode, prot);
    }
    ifstream(ifstream&& other) noexcept : file_stream_base(static_cast<ifstream&&>(other)) {
        take_count(other);
    }
    ifstream& operator=(ifstream&& other) noexcept {
        PLATFORM_STEP("=", *this);
        move_assign(other);
        swap_count(other);
        return *this;
    }
    void swap(ifstream& other) noexcept {
        PLATFORM_STEP("swap", *this);
        swap_with(other);
        swap_count(other);
    }

    // Opens name for reading, and with whatever else mode adds.
    void open(detail::file_name name, open_mode mode = in, int prot = openprot) {
        PLATFORM_STEP("open", *this);
        open_file(name.c_str(), mode | in, prot);
    }

    streampos tellg() {
        PLATFORM_STEP("tellg", *this);
        return tell();
    }
    ifstream& seekg(streampos position) {
        PLATFORM_STEP("seekg", *this);
        seek(position, beg);
        return *this;
    }
    ifstream& seekg(streamoff offset, seek_dir from) {
        PLATFORM_STEP("seekg", *this);
        seek(offset, from);
        return *this;
    }
};

class ofstream : public detail::file_stream_base, public ostream {
public:
    ofstream() noexcept {}
    explicit ofstream(detail::file_name name, open_mode mode = out, int prot = openprot)
        : ofstream() {
        open(name, mode, prot);
    }
    ofstream(ofstream&& other) noexcept : file_stream_base(static_cast<ofstream&&>(other)) {}
    ofstream& operator=(ofstream&& other) noexcept {
        PLATFORM_STEP("=", *this);
        move_assign(other);
        return *this;
    }
    void swap(ofstream& other) noexcept {
        PLATFORM_STEP("swap", *this);
        swap_with(other);
    }

    // Opens name for writing, and with whatever else mode adds.
    void open(detail::file_name name, open_mode mode = out, int prot = openprot) {
        PLATFORM_STEP("open", *this);
        open_file(name.c_str(), mode | out, prot);
    }

    streampos tellp() {
        PLATFORM_STEP("tellp", *this);
        return tell();
    }
    ofstream& seekp(streampos position) {
        PLATFORM_STEP("seekp", *this);
        seek(position, beg);
        return *this;
    }
    ofstream& seekp(streamoff offset, seek_dir from) {
        PLATFORM_STEP("seekp", *this);
        seek(offset, from);
        return *this;
    }
};

// One position serves both directions: tellg and tellp tell the same, seekg and seekp move
// the same.
class fstream : public detail::file_stream_base, public iostream {
public:
    fstream() noexcept {}
    explicit fstream(detail::file_name name, open_mode mode = in | out, int prot = openprot)
        : fstream() {
        open(name, mode, prot);
    }
    fstream(fstream&& other) noexcept : file_stream_base(static_cast<fstream&&>(other)) {
        take_count(other);
    }
    fstream& operator=(fstream&& other) noexcept {
        PLATFORM_STEP("=", *this);
        move_assign(other);
        swap_count(other);
        return *this;
    }
    void swap(fstream& other) noexcept {
        PLATFORM_STEP("swap", *this);
        swap_with(other);
        swap_count(other);
    }

    void open(detail::file_name name, open_mode mode = in | out, int prot = openprot) {
        PLATFORM_STEP("open", *this);
        open_file(name.c_str(), mode, prot);
    }

    streampos tellg() {
        PLATFORM_STEP("tellg", *this);
        return tell();
    }
    streampos tellp() {
        PLATFORM_STEP("tellp", *this);
        return tell();
    }
    fstream& seekg(streampos position) {
        PLATFORM_STEP("seekg", *this);
        seek(position, beg);
        return *this;
    }
    fstream& seekg(streamoff offset, seek_dir from) {
        PLATFORM_STEP("seekg", *this);
        seek(offset, from);
        return *this;
    }
    fstream& seekp(streampos position) {
        PLATFORM_STEP("seekp", *this);
        return seekg(position);
    }
    fstream& seekp(streamoff offset, seek_dir from) {
        PLATFORM_STEP("seekp", *this);
        return seekg(offset, from);
    }
};

inline void swap(ifstream& a, ifstream& b) noexcept {
    a.swap(b);
}
inline void swap(ofstream& a, ofstream& b) noexcept {
    a.swap(b);
}
inline void swap(fstream& a, fstream& b) noexcept {
    a.swap(b);
}

}  // namespace platform
