#include "file_open.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace platform::file_open {

namespace {

constexpr int first_free_descriptor = 3;  // above standard input, output and error

int access_flags(access wanted) {
    if (wanted.read && wanted.write) {
        return O_RDWR;
    }
    return wanted.write ? O_WRONLY : O_RDONLY;
}

int open_retrying(const char* name, int flags, mode_t permissions = 0) {
    int fd = 0;
    do {
        fd = ::open(name, flags | O_CLOEXEC | O_NOCTTY, permissions);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// Creates the file only when no file of that name exists, so that the permission bits are
// set on a file this run made and never on someone's existing file.
int create_new(const char* name, int flags, int permissions) {
    const auto bits = static_cast<mode_t>(permissions) & 07777;
    const int fd = open_retrying(name, flags | O_CREAT | O_EXCL, bits);
    if (fd < 0) {
        return fd;
    }
    // open() applied the umask; the file is new and ours, so set the bits asked for.
    if (::fchmod(fd, bits) != 0) {
        const int error = errno;
        ::close(fd);
        ::unlink(name);
        errno = error;
        return -1;
    }
    return fd;
}

// Moves the descriptor above the standard ones, if it landed on one that was closed.
int above_standard_descriptors(int fd) {
    if (fd >= first_free_descriptor) {
        return fd;
    }
    const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, first_free_descriptor);
    const int error = errno;
    ::close(fd);
    errno = error;
    return moved;
}

int open_descriptor(const char* name, access wanted, int permissions) {
    const int flags = access_flags(wanted);
    // Opening the existing file first and creating it exclusively second leaves no moment in
    // which another file of that name could be truncated or have its bits changed. When the
    // file appears or vanishes between the two, try again a few times.
    constexpr int attempts = 3;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        const int fd = open_retrying(name, flags);
        if (fd >= 0 || errno != ENOENT || !wanted.write) {
            return fd;
        }
        const int created = create_new(name, flags, permissions);
        if (created >= 0 || errno != EEXIST) {
            return created;
        }
    }
    return -1;
}

}  // namespace

int open(const char* name, access wanted, int permissions) noexcept {
    const int fd = open_descriptor(name, wanted, permissions);
    if (fd < 0) {
        return -errno;
    }
    const int placed = above_standard_descriptors(fd);
    return placed >= 0 ? placed : -errno;
}

}  // namespace platform::file_open
