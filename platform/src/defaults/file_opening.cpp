// Opening a named file, by default, through the POSIX calls: an open that follows no link and
// waits for no device, a creation that is exclusive, and the rights, owners and descriptors of
// what it opened. Which of the two is tried when is the shared rule's (file_open.cpp).
#include "system_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "defaults/open_flags.h"

namespace platform::system_file {

namespace {

int open_interrupted(const char* name, int flags, mode_t permissions = 0) {
    int fd = 0;
    do {
        fd = ::open(name, flags | O_CLOEXEC | O_NOCTTY, permissions);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// A regular file that another process holds a lease on, opened as an ordinary open would be:
// waiting until the holder lets go. The file is taken by its name once, without waiting and
// without following a link (O_PATH), and opened again through that descriptor only when it is
// a regular file, so that a FIFO or a device swapped in meanwhile is never waited on. -1 with
// errno set to EWOULDBLOCK where the system cannot do so.
#if defined(O_PATH) && defined(__linux__)
int reopened_if_regular(int path, int flags) {
    struct stat status {};
    if (::fstat(path, &status) != 0) {
        return -1;
    }
    if (!S_ISREG(status.st_mode)) {
        errno = EWOULDBLOCK;
        return -1;
    }
    char through[32];
    std::snprintf(through, sizeof through, "/proc/self/fd/%d", path);
    const int fd = open_interrupted(through, flags);
    if (fd < 0 && errno == ENOENT) {
        errno = EWOULDBLOCK;  // no /proc mounted
    }
    return fd;
}
#endif

int open_after_lease(const char* name, int flags) {
#if defined(O_PATH) && defined(__linux__)
    const int path = open_interrupted(name, O_PATH | O_NOFOLLOW);
    if (path < 0) {
        return -1;
    }
    const int fd = reopened_if_regular(path, flags);
    const int error = errno;
    ::close(path);
    errno = error;
    return fd;
#else
    (void)name;
    (void)flags;
    errno = EWOULDBLOCK;
    return -1;
#endif
}

// Never through a symbolic link, never becoming the controlling terminal, never inherited; and
// without blocking, so that a FIFO is not waited on for a writer before it can be refused. A
// lease, which makes such an open fail at once, is waited for.
int open_retrying(const char* name, int flags, mode_t permissions = 0) {
    const int fd = open_interrupted(name, flags | O_NOFOLLOW | O_NONBLOCK, permissions);
    if (fd < 0 && (errno == EWOULDBLOCK || errno == EAGAIN) && (flags & O_CREAT) == 0) {
        return open_after_lease(name, flags);
    }
    return fd;
}

// The folder that holds name: what comes before its last slash, or the current folder.
std::string folder_of(const char* name) {
    const char* last_slash = std::strrchr(name, '/');
    if (last_slash == nullptr) {
        return ".";
    }
    return last_slash == name ? "/" : std::string(name, last_slash);
}

}  // namespace

int open_existing(const char* name, access wanted) noexcept {
    const int fd = open_retrying(name, detail::access_flags(wanted));
    return fd >= 0 ? fd : -errno;
}

// Only when no file of that name exists, so that the permission bits are set on a file this run
// made and never on someone's existing file. open() applies the umask, which can only take bits
// away; set_permissions gives the file the bits asked for.
int create_new(const char* name, access wanted, int permissions) noexcept {
    const int fd = open_retrying(name, detail::access_flags(wanted) | O_CREAT | O_EXCL,
                                 static_cast<mode_t>(permissions) & 07777);
    return fd >= 0 ? fd : -errno;
}

// The open follows no link: ELOOP (EMLINK on some BSDs) is its answer to a link at the end.
bool met_a_link(int error) noexcept {
    return error == ELOOP || error == EMLINK;
}

int set_permissions(int fd, int permissions) noexcept {
    int result = 0;
    do {
        result = ::fchmod(fd, static_cast<mode_t>(permissions) & 07777);
    } while (result != 0 && errno == EINTR);
    return result == 0 ? 0 : errno;
}

int write_facts_of(int fd, const char* name, write_facts& facts) noexcept {
    struct stat file {};
    if (::fstat(fd, &file) != 0) {
        return errno;
    }
    struct stat folder {};
    if (::stat(folder_of(name).c_str(), &folder) != 0) {
        return errno;
    }
    facts.write_permitted = (file.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
    facts.names = static_cast<unsigned long>(file.st_nlink);
    facts.in_shared_folder = (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
    facts.owned_by_user = file.st_uid == ::geteuid();
    facts.owned_by_folder_owner = file.st_uid == folder.st_uid;
    return 0;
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
    // EINVAL: lowest is beyond the process's limit of descriptors, none of them to spare.
    const int error = errno == EINVAL ? EMFILE : errno;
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
