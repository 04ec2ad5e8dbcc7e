#include "file_open.h"

#include "platform/reason.h"
#include "system_io.h"

namespace platform::file_open {

namespace {

using system_file::kind;

constexpr int first_free_descriptor = system_io::standard_error + 1;

// Why a file of this kind may not be used, or 0: only a regular file may, and a name that
// shows nothing yet is for the open to judge.
int refusal_of_kind(kind found) {
    switch (found) {
        case kind::link:
            return reason::symbolic_link;
        case kind::folder:
            return reason::directory;
        case kind::other:
            return reason::not_regular_file;
        case kind::regular:
        case kind::unknown:
            break;
    }
    return 0;
}

// Looking at the name first: opening a device can do something of its own (rewind a tape,
// hang up a modem), so anything but a regular file is refused before it is opened.
int refusal_by_name(const char* name) {
    return refusal_of_kind(system_file::kind_of_name(name));
}

// Why the open file may not be used, or 0: it must be a regular file, and not the file that
// standard output writes to, which the echo would read back as it grew.
int refusal_of_open(int fd) {
    int error = 0;
    const kind found = system_file::kind_of_open(fd, error);
    if (error != 0) {
        return error;
    }
    if (found != kind::regular) {
        return found == kind::unknown ? reason::not_regular_file : refusal_of_kind(found);
    }
    return system_file::same_file(fd, system_io::standard_output) ? reason::same_as_output : 0;
}

}  // namespace

int open(const char* name, access wanted, int permissions, int& error, bool empty) noexcept {
    error = refusal_by_name(name);
    if (error != 0) {
        return -1;
    }
    // The name may change between the look and the open: the open follows no link, and the
    // opened file is judged again. A name that became a link or a folder meanwhile is refused
    // as one, not with the system's word for a failed open ("too many levels of links").
    int fd = system_file::open(name, wanted, permissions);
    if (fd < 0) {
        error = refusal_by_name(name);
        if (error == 0) {
            error = -fd;
        }
        return -1;
    }
    if (fd < first_free_descriptor) {  // it landed on a standard descriptor that was closed
        fd = system_file::move_up(fd, first_free_descriptor);
        if (fd < 0) {
            error = -fd;
            return -1;
        }
    }
    error = refusal_of_open(fd);
    if (error == 0) {
        error = system_file::make_blocking(fd);
    }
    if (error == 0 && empty) {
        error = system_file::truncate(fd);
    }
    if (error != 0) {
        system_io::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace platform::file_open
