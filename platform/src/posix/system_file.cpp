// Opening a named file on POSIX: the kinds of things a name or a descriptor can be, and an
// open that follows no link, waits for no device and creates a missing file exclusively.
#include "system_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace platform::system_file {

namespace {

int access_flags(access wanted) {
    const int append = wanted.append ? O_APPEND : 0;
    if (wanted.read && wanted.write) {
        return O_RDWR | append;
    }
    return wanted.write ? O_WRONLY | append : O_RDONLY;
}

// Never through a symbolic link, never becoming the controlling terminal, never inherited; and
// without blocking, so that a FIFO is not waited on for a writer before it can be refused.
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

kind kind_of_mode(mode_t mode) {
    if (S_ISREG(mode)) {
        return kind::regular;
    }
    if (S_ISDIR(mode)) {
        return kind::folder;
    }
    return S_ISLNK(mode) ? kind::link : kind::other;
}

}  // namespace

kind kind_of_name(const char* name) noexcept {
    struct stat status {};
    return ::lstat(name, &status) == 0 ? kind_of_mode(status.st_mode) : kind::unknown;
}

int open(const char* name, access wanted, int permissions) noexcept {
    const int flags = access_flags(wanted);
    // Opening the existing file first and creating it exclusively second leaves no moment in
    // which another file of that name could be truncated or have its bits changed. When the
    // file appears or vanishes between the two, try again a few times.
    constexpr int attempts = 3;
    int fd = -1;
    if (wanted.must_not_exist) {
        fd = create_new(name, flags, permissions);
        return fd >= 0 ? fd : -errno;
    }
    for (int attempt = 0; attempt < attempts; ++attempt) {
        fd = open_retrying(name, flags);
        if (fd >= 0 || errno != ENOENT || !wanted.write || wanted.must_exist) {
            break;
        }
        fd = create_new(name, flags, permissions);
        if (fd >= 0 || errno != EEXIST) {
            break;
        }
    }
    return fd >= 0 ? fd : -errno;
}

kind kind_of_open(int fd, int& error) noexcept {
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        error = errno;
        return kind::unknown;
    }
    error = 0;
    return kind_of_mode(status.st_mode);
}

bool same_file(int fd, int other) noexcept {
    struct stat one {};
    struct stat two {};
    return ::fstat(fd, &one) == 0 && ::fstat(other, &two) == 0 && one.st_dev == two.st_dev &&
           one.st_ino == two.st_ino;
}

long long size(int fd) noexcept {
    struct stat status {};
    return ::fstat(fd, &status) == 0 ? static_cast<long long>(status.st_size) : -errno;
}

int truncate(int fd) noexcept {
    int result = 0;
    do {
        result = ::ftruncate(fd, 0);
    } while (result != 0 && errno == EINTR);
    return result == 0 ? 0 : errno;
}

int move_up(int fd, int lowest) noexcept {
    const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, lowest);
    const int error = errno;
    ::close(fd);
    return moved >= 0 ? moved : -error;
}

int make_blocking(int fd) noexcept {
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) < 0) {
        return errno;
    }
    return 0;
}

}  // namespace platform::system_file
