// What a named or an open file is, by default, through the POSIX calls: its kind, its size,
// whether two descriptors are one file; its removal; and the C library's error numbers that the
// shared rules of opening look for.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "system_file.h"

namespace platform::system_file {

const int not_found = ENOENT;
const int already_exists = EEXIST;
const int not_permitted = EPERM;
const int not_implemented = ENOSYS;
const int not_supported = ENOTSUP;

namespace {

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

}  // namespace platform::system_file
