#include "platform/console.h"

#include <string>
#include <string_view>

#include "platform/iostream.h"
#include "system_console.h"
#include "system_io.h"
#include "textbuf_control.h"

namespace platform {

namespace {

// For a terminal whose type is unset or unknown: ECMA-48 cursor home, then erase the display.
constexpr std::string_view fallback_clear = "\x1b[H\x1b[2J";

// How long the rest of a key (an escape sequence, the bytes of one character, its release) may
// take to arrive after the key's first part; what comes later is the next key, for the
// program's next read. A terminal sends a key's bytes at once.
constexpr int rest_of_key_ms = 100;

// A key has at most this many parts: no stream of input can keep the wait going.
constexpr int most_parts_of_key = 64;

// The terminal takes escape sequences for the guard's lifetime.
class escape_sequences {
public:
    explicit escape_sequences(int fd) noexcept
        : fd_(fd), taken_(system_console::begin_escape_sequences(fd, saved_)) {}
    escape_sequences(const escape_sequences&) = delete;
    escape_sequences& operator=(const escape_sequences&) = delete;
    ~escape_sequences() {
        if (taken_) {
            system_console::end_escape_sequences(fd_, saved_);
        }
    }
    bool taken() const noexcept { return taken_; }

private:
    int fd_;
    unsigned long saved_ = 0;
    bool taken_;
};

void clear_terminal(detail::textbuf_control screen) {
    std::string described;
    if (system_console::described_clear(screen.fd(), described)) {
        screen.write_direct(described.data(), described.size());
        return;
    }
    const escape_sequences sequences(screen.fd());
    if (sequences.taken()) {
        screen.write_direct(fallback_clear.data(), fallback_clear.size());
    } else {
        system_console::blank_screen(screen.fd());
    }
}

// The terminal in key mode for the guard's lifetime, restored on every way out.
class key_mode {
public:
    explicit key_mode(int fd) noexcept : fd_(fd), entered_(system_console::enter_key_mode(fd)) {}
    key_mode(const key_mode&) = delete;
    key_mode& operator=(const key_mode&) = delete;
    ~key_mode() {
        if (entered_) {
            system_console::leave_key_mode(fd_);
        }
    }
    bool entered() const noexcept { return entered_; }

private:
    int fd_;
    bool entered_;
};

void take_one_key(int terminal) {
    const key_mode keys(terminal);
    if (!keys.entered()) {
        return;
    }
    int error = 0;
    if (!system_console::take_key_press(terminal, error)) {
        // A wait that cannot read its terminal fails as a read of standard input does: the
        // end of the run reports it.
        if (error != 0) {
            detail::textbuf_control(*cin.rdbuf()).note_read_error(error);
        }
        return;
    }
    for (int part = 0;
         part < most_parts_of_key && system_console::take_more_of_key(terminal, rest_of_key_ms);
         ++part) {
    }
}

}  // namespace

void clear_screen() {
    textbuf& screen = *cout.rdbuf();
    screen.sync();  // the text so far comes before the clear
    if (system_io::is_terminal(detail::textbuf_facts(screen).fd())) {
        clear_terminal(detail::textbuf_control(screen));
    }
}

void wait_for_key() {
    PLATFORM_NO_STEP();  // the key wait is no stream operation: its flush is part of it
    cout.flush();        // the whole report is on the screen during the wait
    if (system_io::is_terminal(system_io::standard_input)) {
        take_one_key(system_io::standard_input);
    }
}

}  // namespace platform
