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

// Why an existing file opened for writing may not be written, or 0, judged on the open file.
int refusal_to_write(int fd, const char* name) {
    system_file::write_facts facts{};
    if (const int error = system_file::write_facts_of(fd, name, facts); error != 0) {
        return error;
    }
    // A file without any right to write is read-only, also for a user whom the rights do not
    // bind (root, an administrator).
    if (!facts.write_permitted) {
        return system_io::access_denied;
    }
    // Written through one name, the file would change under its others too, wherever they are.
    if (facts.names > 1) {
        return reason::other_names;
    }
    // In a folder where anyone may put a file (/tmp), a file that belongs neither to the user
    // nor to the folder's owner was put there by someone else: the rule of Linux's
    // protected_regular, applied whether or not the file had to be created.
    if (facts.in_shared_folder && !facts.owned_by_user && !facts.owned_by_folder_owner) {
        return system_io::access_denied;
    }
    return 0;
}

// Whether the error of setting a created file's bits says that its file system keeps none (a
// FAT-formatted stick, some network shares): the file is then kept with the rights the file
// system gives every file, as any program's new file there is.
bool keeps_no_bits(int error) {
    return error == system_file::not_permitted || error == system_file::not_implemented ||
           error == system_file::not_supported;
}

// The permission bits given to a file this run created; 0, or why they could not be.
int bits_given(int fd, int permissions) {
    const int error = system_file::set_permissions(fd, permissions);
    return keeps_no_bits(error) ? 0 : error;
}

// Opens the existing file, or creates it when none of that name exists and the access lets it
// be created; created tells which. The existing file first and a new one created exclusively
// second leave no moment in which another file of that name could be truncated or have its
// rights changed. When the file appears or vanishes between the two, it is tried again a few
// times. Returns the descriptor, or -error.
int opened_or_created(const char* name, access wanted, int permissions, bool& created) {
    created = false;
    if (wanted.must_not_exist) {
        const int fd = system_file::create_new(name, wanted, permissions);
        created = fd >= 0;
        return fd;
    }
    constexpr int attempts = 3;
    int fd = -system_file::not_found;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        fd = system_file::open_existing(name, wanted);
        if (fd >= 0 || -fd != system_file::not_found || !wanted.write || wanted.must_exist) {
            break;
        }
        fd = system_file::create_new(name, wanted, permissions);
        created = fd >= 0;
        if (fd >= 0 || -fd != system_file::already_exists) {
            break;
        }
    }
    return fd;
}

// The open file judged and made ready for a stream: above the standard descriptors, of a kind
// that may be used, for writing one that may be written, with its bits when it was created,
// blocking, and emptied when asked once all that holds. Returns the descriptor, or -1 with
// error set and the file closed.
int made_usable(int fd, const char* name, access wanted, bool created, int permissions, bool empty,
                int& error) {
    if (fd < first_free_descriptor) {  // it landed on a standard descriptor that was closed
        fd = system_file::move_up(fd, first_free_descriptor);
        if (fd < 0) {
            error = -fd;
            return -1;
        }
    }
    error = refusal_of_open(fd);
    if (error == 0 && wanted.write) {
        error = created ? bits_given(fd, permissions) : refusal_to_write(fd, name);
    }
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

}  // namespace

int open(const char* name, access wanted, int permissions, int& error, bool empty) noexcept {
    error = refusal_by_name(name);
    if (error != 0) {
        return -1;
    }
    // The name may change between the look and the open: the open follows no link, and the
    // opened file is judged again. A name that was a link when it was opened is refused as one,
    // not with the system's word for a failed open ("too many levels of links"), however
    // quickly it changed back; so is one that became a folder or another kind meanwhile.
    bool created = false;
    const int fd = opened_or_created(name, wanted, permissions, created);
    if (fd < 0) {
        error = system_file::met_a_link(-fd) ? reason::symbolic_link : refusal_by_name(name);
        if (error == 0) {
            error = -fd;
        }
        return -1;
    }
    const int usable = made_usable(fd, name, wanted, created, permissions, empty, error);
    if (usable < 0 && created) {
        system_file::remove(name);  // a refused open leaves no file of its own behind
    }
    return usable;
}

}  // namespace platform::file_open
