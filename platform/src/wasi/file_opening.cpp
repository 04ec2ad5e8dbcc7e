// Opening a named file on WASI, in the folders the host opened for the program: an open that
// follows no link, and a creation that is exclusive. WASI has no permission bits, owners,
// devices to wait on or dup: a file is created as the host creates it, and every file is its
// user's own. A file's kind and size, and whether two are one, it tells as the default does
// (defaults/file_facts.cpp).
#include "system_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "defaults/open_flags.h"

namespace platform::system_file {

namespace {

int open_following_no_link(const char* name, int flags) {
    return ::open(name, flags | O_NOFOLLOW);
}

}  // namespace

int open_existing(const char* name, access wanted) noexcept {
    const int fd = open_following_no_link(name, detail::access_flags(wanted));
    return fd >= 0 ? fd : -errno;
}

int create_new(const char* name, access wanted, int) noexcept {
    const int fd = open_following_no_link(name, detail::access_flags(wanted) | O_CREAT | O_EXCL);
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
