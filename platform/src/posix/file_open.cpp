#include "file_open.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/system_error.h"

namespace platform::file_open {

namespace {

constexpr int first_free_descriptor = 3;  // above standard input, output and error

int access_flags(access wanted) {
    if (wanted.read && wanted.write) {
        return O_RDWR;
    }
    return wanted.write ? O_WRONLY : O_RDONLY;
}

// Never through a symbolic link, never becoming the controlling terminal, never inherited; and
// without blocking, so that a FIFO is refused instead of waiting for a writer.
int open_retrying(const char* name, int flags, mode_t permissions = 0) {
    int fd = 0;
    do {
        fd = ::open(name, flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, permissions);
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

int open_or_create(const char* name, access wanted, int permissions) {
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

// Why a file of this kind may not be used, or 0: only a regular file may.
int refusal_of_kind(mode_t mode) {
    if (S_ISLNK(mode)) {
        return reason::symbolic_link;
    }
    if (S_ISDIR(mode)) {
        return EISDIR;
    }
    return S_ISREG(mode) ? 0 : reason::not_regular_file;
}

// The kind of a file as its name shows it, without opening it: opening a device can do
// something of its own (rewind a tape, hang up a modem), so anything but a regular file is
// refused before it is opened. 0 when the name may be opened (or names nothing yet).
int refusal_by_name(const char* name) {
    struct stat status {};
    if (::lstat(name, &status) != 0) {
        return 0;  // absent, or unreadable: the open itself says why
    }
    return refusal_of_kind(status.st_mode);
}

// The reason an open failed. A link that took the place of the file since it was looked at
// reads as one, not as the system's "too many levels of symbolic links" (ELOOP; EMLINK on
// some BSDs).
int failure_of_open(const char* name, int error) {
    if ((error == ELOOP || error == EMLINK) && refusal_by_name(name) == reason::symbolic_link) {
        return reason::symbolic_link;
    }
    return error;
}

// Why the open file may not be used, or 0: it must be a regular file, and not the file that
// standard output writes to, which the echo would read back as it grew.
int refusal_of(int fd) {
    struct stat file {};
    if (::fstat(fd, &file) != 0) {
        return errno;
    }
    if (const int refusal = refusal_of_kind(file.st_mode); refusal != 0) {
        return refusal;
    }
    struct stat output {};
    if (::fstat(STDOUT_FILENO, &output) == 0 && output.st_dev == file.st_dev &&
        output.st_ino == file.st_ino) {
        return reason::same_as_output;
    }
    return 0;
}

// Reads and writes on the file block again, as a stream expects.
int made_blocking(int fd) {
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) < 0) {
        return errno;
    }
    return 0;
}

// Moves the descriptor above the standard ones, if it landed on one that was closed.
int above_standard_descriptors(int fd, int& error) {
    if (fd >= first_free_descriptor) {
        return fd;
    }
    const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, first_free_descriptor);
    error = errno;
    ::close(fd);
    return moved;
}

}  // namespace

int open(const char* name, access wanted, int permissions, int& error) noexcept {
    error = refusal_by_name(name);
    if (error != 0) {
        return -1;
    }
    // The name may change between the look and the open: the open follows no link, and the
    // opened file is checked again.
    int fd = open_or_create(name, wanted, permissions);
    if (fd < 0) {
        error = failure_of_open(name, errno);
        return -1;
    }
    fd = above_standard_descriptors(fd, error);
    if (fd < 0) {
        return -1;
    }
    error = refusal_of(fd);
    if (error == 0) {
        error = made_blocking(fd);
    }
    if (error != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace platform::file_open
