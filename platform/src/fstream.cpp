#include "platform/fstream.h"

#include <unistd.h>

#include <cerrno>

#include "file_open.h"

namespace platform {

void fstream::open(const char* name, int mode, int prot) {
    if (is_open()) {
        setstate(failbit);
        return;
    }
    const file_open::access wanted{(mode & in) != 0, (mode & out) != 0};
    const int fd = (wanted.read || wanted.write) ? file_open::open(name, wanted, prot) : -EINVAL;
    if (fd < 0) {
        kept_error_ = -fd;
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
    if (::close(buffer.fd()) != 0 && failure == 0) {
        failure = errno;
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
