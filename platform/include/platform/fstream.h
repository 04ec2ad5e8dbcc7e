// The file stream: one named file read and written as text through one buffer, with one
// position shared by both directions.
//
// The file is read by the console platform's text rules (carriage returns skipped, a byte 0x1A
// ends the content, the bytes behind it stay in the file) through the same kind of buffer as
// cin. Written characters collect in the buffer and reach the file when the stream moves, when
// the buffer is full, when the stream turns to reading, or when it is closed.
#pragma once

#include <cstddef>

#include "platform/istream.h"
#include "platform/ostream.h"
#include "platform/textbuf.h"

namespace platform {

namespace detail {
// The stream's buffer, a base of fstream so that it is built before the istream that uses it.
struct file_buffer {
    static constexpr std::size_t capacity = 64 * 1024;
    static constexpr int no_file = -1;

    file_buffer() noexcept : buffer(no_file, storage, capacity) {}

    textbuf::cell storage[capacity];
    textbuf buffer;
};
}  // namespace detail

class fstream : private detail::file_buffer, public istream {
public:
    // The default protection of a file that open creates: read and write for the owner only.
    static constexpr int openprot = 0600;

    fstream() noexcept : istream(buffer) {}
    fstream(const fstream&) = delete;
    fstream& operator=(const fstream&) = delete;
    ~fstream() { close(); }

    // Opens name in mode (ios::in, ios::out, or both), at offset 0 with an empty buffer. A file
    // opened for writing is created when absent: on POSIX with the permission bits prot
    // whatever the umask; on Windows, which has no such bits, for its owner alone. When the
    // file cannot be opened or created, the stream stays closed and is bad; the file is left as
    // it was.
    void open(const char* name, open_mode mode, int prot = openprot);

    // Writes out what the buffer holds and closes the file; error() still tells of failures,
    // a failed close among them.
    void close();

    bool is_open() const noexcept { return buffer.fd() != no_file; }

    // Stores one character at the stream's position; the stream turns bad when it is not open
    // or the character cannot be delivered.
    fstream& put(char c) {
        if (is_open()) {
            detail::put_into(*this, buffer, c);
        } else {
            setstate(badbit);
        }
        return *this;
    }

    // Moves to the start of the file, the only position a text stream can name here: first
    // writes out every buffered character, then leaves the buffer empty, ready for reading.
    // Sets the fail state when the stream is bad, when the characters could not all be
    // written, when the move failed, or for any other position.
    fstream& seekg(long position);

    // Why open failed, else why a write to the file failed, else why a read or a move failed,
    // else why the close failed: an error value (system_error.h); 0 while nothing failed.
    int error() const noexcept;

private:
    // A failure the buffer no longer holds: a failed open, or one from before close.
    int kept_error_ = 0;
};

}  // namespace platform
