#include "platform/fstream.h"

#include "file_open.h"
#include "platform/system_error.h"
#include "system_io.h"

namespace platform {

void fstream::open(const char* name, open_mode mode, int prot) {
    if (is_open()) {
        setstate(failbit);
        return;
    }
    const file_open::access wanted{(mode & in) != 0, (mode & out) != 0};
    if (!wanted.read && !wanted.write) {
        kept_error_ = reason::no_access_mode;
        setstate(badbit);
        return;
    }
    int error = 0;
    const int fd = file_open::open(name, wanted, prot, error);
    if (fd < 0) {
        kept_error_ = error;
        setstate(badbit);
        return;
    }
    kept_error_ = 0;
    buffer.attach(fd);
}

void fstream::close() {
    if (!is_open()) {
        return;
    }
    buffer.sync();
    int failure = error();
    const int close_error = system_io::close(buffer.fd());
    if (failure == 0) {
        failure = close_error;
    }
    buffer.attach(no_file);
    kept_error_ = failure;
}

fstream& fstream::seekg(long position) {
    if (bad() || position != 0 || !buffer.seek_to_start()) {
        setstate(failbit);
    }
    return *this;
}

int fstream::error() const noexcept {
    if (kept_error_ != 0) {
        return kept_error_;
    }
    if (buffer.write_error() != 0) {
        return buffer.write_error();
    }
    return buffer.read_error();
}

}  // namespace platform
