// Opening, moving and closing a file stream's file: which modes open what, and where a move
// goes.
#include "platform/fstream.h"

#include <cstddef>
#include <memory>
#include <string>
#include <utility>

#include "file_open.h"
#include "platform/system_error.h"
#include "stream_table.h"
#include "system_io.h"
#include "textbuf_control.h"

namespace platform::detail {

namespace {

bool has(ios::open_mode mode, ios::open_mode flag) {
    return (mode & flag) != 0;
}

// Modes that ask for opposite things, refused as standard C++ refuses them: emptying a file
// that every write appends to or that is only read, and a file that must exist and must not.
bool modes_conflict(ios::open_mode mode) {
    if (has(mode, ios::trunc) && (has(mode, ios::app) || !has(mode, ios::out))) {
        return true;
    }
    return has(mode, ios::nocreate) && has(mode, ios::noreplace);
}

// origin + offset, or -1 when that is before the start or beyond what a position can hold.
long long offset_from(long long origin, long long offset) {
    long long target = 0;
    if (origin < 0 || __builtin_add_overflow(origin, offset, &target) || target < 0) {
        return -1;
    }
    return target;
}

// The buffer's storage while a file is open.
constexpr std::size_t capacity = 64 * 1024;

}  // namespace

struct opened_file {
    explicit opened_file(int fd) noexcept : device(fd) {}
    descriptor_device device;
    textbuf::cell storage[capacity];
};

file_name::file_name(const std::string& text) noexcept : text_(text.c_str()) {}

file_stream_base::file_stream_base(file_stream_base&& other) noexcept {
    init(file_);
    swap_files(other);
    take_state(other);
}

file_stream_base::~file_stream_base() {
    release();
}

void file_stream_base::move_assign(file_stream_base& other) noexcept {
    if (&other == this) {
        return;
    }
    release();
    swap_files(other);
    swap_state(other);
}

void file_stream_base::swap_with(file_stream_base& other) noexcept {
    swap_files(other);
    swap_state(other);
}

void file_stream_base::swap_files(file_stream_base& other) noexcept {
    textbuf_control(file_).swap(other.file_);
    std::swap(open_, other.open_);
    stream_table::files_exchanged(file_, other.file_);
    std::swap(kept_error_, other.kept_error_);
    std::swap(appending_, other.appending_);
}

void file_stream_base::release() noexcept {
    if (is_open()) {
        // A file still open when its stream ends closes here: a step of the program's, as
        // close() is (within a move's assignment, part of that).
        PLATFORM_STEP("close", *this);
        file_.sync();
        system_io::close(open_->device.descriptor());
        stream_table::file_closed(file_);
    }
    free_file();
}

void file_stream_base::free_file() noexcept {
    textbuf_control file(file_);
    file.attach(nullptr);
    file.set_storage(nullptr, 0);
    delete open_;
    open_ = nullptr;
}

bool file_stream_base::is_open() const noexcept {
    return open_ != nullptr;
}

// A file that cannot be opened: the stream failed, as in standard C++, so that exceptions(failbit)
// throws there; and bad, the console's rule, so that it does not move.
void file_stream_base::refuse_open() {
    setstate(ios::failbit | ios::badbit);
}

void file_stream_base::open_file(const char* name, ios::open_mode mode, int prot) {
    if (is_open()) {
        setstate(ios::failbit);
        return;
    }
    if (modes_conflict(mode)) {
        kept_error_ = reason::conflicting_modes;
        refuse_open();
        return;
    }
    if (has(mode, ios::app)) {
        mode |= ios::out;  // appending is writing
    }
    const bool read = has(mode, ios::in);
    const bool write = has(mode, ios::out);
    if (!read && !write) {
        kept_error_ = reason::no_access_mode;
        refuse_open();
        return;
    }
    const file_open::access wanted{read, write, has(mode, ios::nocreate),
                                   write && has(mode, ios::noreplace), has(mode, ios::app)};
    // Writing alone starts a new content; reading, appending or starting at the end keep it.
    const bool empty =
        write && (has(mode, ios::trunc) || !(read || has(mode, ios::app) || has(mode, ios::ate)));
    // The storage first: when it cannot be had, no file has been opened either.
    auto opened = std::make_unique<opened_file>(-1);
    int error = 0;
    const int fd = file_open::open(name, wanted, prot, error, empty);
    if (fd < 0) {
        kept_error_ = error;
        refuse_open();
        return;
    }
    kept_error_ = 0;
    appending_ = has(mode, ios::app);
    opened->device = descriptor_device(fd);
    open_ = opened.release();
    textbuf_control file(file_);
    file.attach(&open_->device);
    file.set_storage(open_->storage, capacity);
    file.set_binary(has(mode, ios::binary));
    file.set_read_only(!write);
    stream_table::file_opened(file_, fd, name);
    // The file is new to the stream: what failed on the one before does not stay.
    clear();
    // Appending starts where the writes will go, unless the stream reads from the start.
    if (has(mode, ios::ate) || (has(mode, ios::app) && !read)) {
        seek(0, ios::end);
    }
}

void file_stream_base::close() {
    PLATFORM_STEP("close", *this);
    if (!is_open()) {
        setstate(ios::failbit);  // there is nothing to close
        return;
    }
    const bool written = textbuf_control(file_, this).sync();
    int first_error = error();
    const int close_error = system_io::close(open_->device.descriptor());
    if (first_error == 0) {
        first_error = close_error;
    }
    stream_table::file_closed(file_);
    free_file();
    kept_error_ = first_error;
    if (!written || close_error != 0) {
        setstate(ios::failbit);
    }
}

streampos file_stream_base::tell() {
    if (fail() || !is_open()) {
        return -1;
    }
    // Pending text of a stream that appends goes to the end, wherever the position was: once
    // it is out, the position is where it went.
    if (appending_ && !textbuf_control(file_, this).sync()) {
        setstate(ios::badbit);
        return -1;
    }
    return textbuf_control(file_).tell();
}

void file_stream_base::seek(streamoff offset, ios::seek_dir from) {
    if (bad() || !is_open()) {
        setstate(ios::failbit);
        return;
    }
    textbuf_control file(file_, this);
    long long origin = 0;
    if (from == ios::cur) {
        origin = file.tell();
    } else if (from == ios::end) {
        origin = file.sync() ? open_->device.size() : -1;
    }
    const long long target = offset_from(origin, offset);
    if (target < 0 || !file.seek_to(target)) {
        setstate(ios::failbit);
    }
}

int file_stream_base::error() const noexcept {
    if (kept_error_ != 0) {
        return kept_error_;
    }
    const textbuf_facts file(file_);
    if (file.write_error() != 0) {
        return file.write_error();
    }
    return file.read_error();
}

}  // namespace platform::detail
