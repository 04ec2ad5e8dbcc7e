// The seam for opening a named file (file_open.h decides with it): what kind of thing a name or
// an open file is, whether two descriptors are one file, and the opening itself. A half tells
// and does; which kinds are refused, and why, is decided in file_open.cpp.
//
// An error is the system's own error number, as in system_io.h.
#pragma once

namespace platform::system_file {

struct access {
    bool read;
    bool write;                   // a file opened for writing is created when absent (file_open),
    bool must_exist = false;      //   unless it must exist already,
    bool must_not_exist = false;  //   and only created when it must not (with write only)
    bool append = false;          // every write goes to the end of the file
};

enum class kind {
    unknown,  // nothing of that name, or nothing the system tells without opening it
    regular,  // an ordinary file
    folder,
    link,   // a symbolic link or another kind of redirection (a reparse point)
    other,  // a device, a FIFO, a socket ...
};

// What name is, as the name itself shows it: without following a link and without opening it.
kind kind_of_name(const char* name) noexcept;

// Opens the existing file name without following a link at its end and without waiting for a
// device, not inherited by programs the process starts, keeping its content and its rights;
// returns the descriptor, or -error (-not_found when no file of that name exists). A file that
// another process holds a lease on (as file servers do) is waited for until it lets go, as an
// ordinary open waits.
int open_existing(const char* name, access wanted) noexcept;

// Creates name and opens it as open_existing does, only when no file of that name exists
// (-already_exists when one does), with at most the permission bits given (the umask may take
// some away) or for its owner alone. Whether an open creates a file, and when it tries again,
// is the shared rule's (file_open.cpp).
int create_new(const char* name, access wanted, int permissions) noexcept;

// The system's error numbers for a name that no file has, and for a file that exists already.
extern const int not_found;
extern const int already_exists;

// Gives the open file, which this run created, exactly the permission bits (where the system
// has them; where it gave the file its rights at creation, nothing is left to do); returns 0 or
// the error.
int set_permissions(int fd, int permissions) noexcept;

// The system's error numbers for an operation that a file system does not do: one that is
// not permitted on its files, one that is not implemented, and one that is not supported.
extern const int not_permitted;
extern const int not_implemented;
extern const int not_supported;

// Whether the error of a failed open says that name was a link when it was opened.
bool met_a_link(int error) noexcept;

// Removes the file name, which this run created; returns 0 or the error.
int remove(const char* name) noexcept;

// What kind of file the descriptor has open; error is set when the system cannot tell.
kind kind_of_open(int fd, int& error) noexcept;

// What the rules for writing into an open file look at, beyond its kind.
struct write_facts {
    bool write_permitted;   // a write permission bit is set (POSIX), no read-only attribute is
    unsigned long names;    // how many names (hard links) the file has
    bool in_shared_folder;  // its folder is writable by all and sticky: anyone may put files there
    bool owned_by_user;     // it belongs to the user the program runs as
    bool owned_by_folder_owner;
};

// The facts of the file open on fd, which was opened by name; returns 0 or the error.
int write_facts_of(int fd, const char* name, write_facts& facts) noexcept;

// Whether two descriptors are the same file on disk.
bool same_file(int fd, int other) noexcept;

// The size of the open file in bytes, or -error.
long long size(int fd) noexcept;

// Empties the open file; returns 0 or the error.
int truncate(int fd) noexcept;

// Moves fd to a free descriptor not below lowest, closing fd; returns the new one or -error
// (the system's "too many open files" when none is to spare).
int move_up(int fd, int lowest) noexcept;

// Lets reads and writes on a descriptor that open returned wait as a stream expects; returns 0
// or the error.
int make_blocking(int fd) noexcept;

}  // namespace platform::system_file
