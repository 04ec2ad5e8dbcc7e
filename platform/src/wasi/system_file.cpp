// Opening a named file on WASI, in the folders the host opened for the program: an open that
// follows no link and creates a missing file exclusively. WASI has no permission bits, owners,
// devices to wait on or dup: a file is created as the host creates it, and every file is its
// user's own.
#include "system_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace platform::system_file {

const int not_permitted = EPERM;
const int not_implemented = ENOSYS;
const int not_supported = ENOTSUP;

namespace {

int access_flags(access wanted) {
    const int append = wanted.append ? O_APPEND : 0;
    if (wanted.read && wanted.write) {
        return O_RDWR | append;
    }
    return wanted.write ? O_WRONLY | append : O_RDONLY;
}

int open_following_no_link(const char* name, int flags) {
    return ::open(name, flags | O_NOFOLLOW);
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

// The existing file first, a new one created exclusively second, so that no moment lets another
// file of that name be truncated; a file that appears or vanishes between the two is tried
// again a few times.
int open(const char* name, access wanted, int, bool& created) noexcept {
    created = false;
    const int flags = access_flags(wanted);
    if (wanted.must_not_exist) {
        const int fd = open_following_no_link(name, flags | O_CREAT | O_EXCL);
        created = fd >= 0;
        return fd >= 0 ? fd : -errno;
    }
    constexpr int attempts = 3;
    int fd = -1;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        fd = open_following_no_link(name, flags);
        if (fd >= 0 || errno != ENOENT || !wanted.write || wanted.must_exist) {
            break;
        }
        fd = open_following_no_link(name, flags | O_CREAT | O_EXCL);
        created = fd >= 0;
        if (fd >= 0 || errno != EEXIST) {
            break;
        }
    }
    return fd >= 0 ? fd : -errno;
}

// The open follows no link: ELOOP is its answer to a link at the end (ENOTCAPABLE where the
// host refuses to leave the folders it opened).
bool met_a_link(int error) noexcept {
    return error == ELOOP;
}

// WASI has no permission bits: nothing to give.
int set_permissions(int, int) noexcept {
    return 0;
}

int remove(const char* name) noexcept {
    return ::unlink(name) == 0 ? 0 : errno;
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

// Without permission bits or owners, a file the host lets the program open for writing may be
// written; how many names it has the host tells.
int write_facts_of(int fd, const char*, write_facts& facts) noexcept {
    struct stat file {};
    if (::fstat(fd, &file) != 0) {
        return errno;
    }
    facts.write_permitted = true;
    facts.names = static_cast<unsigned long>(file.st_nlink);
    facts.in_shared_folder = false;
    facts.owned_by_user = true;
    facts.owned_by_folder_owner = true;
    return 0;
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
    return ::ftruncate(fd, 0) == 0 ? 0 : errno;
}

// The host keeps the standard descriptors open for the whole run, so an open never lands on
// one; and WASI has no dup to move a descriptor with.
int move_up(int fd, int) noexcept {
    ::close(fd);
    return -ENOTSUP;
}

// Nothing here opens a descriptor non-blocking.
int make_blocking(int) noexcept {
    return 0;
}

}  // namespace platform::system_file
