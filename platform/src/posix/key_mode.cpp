// Key mode on a POSIX terminal: the terminal's settings without echo, line editing and the
// signal keys, with handlers that restore them when a signal ends or stops the program during
// the wait; a key's first byte, then its further bytes as they come within a window.
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "system_console.h"
#include "system_io.h"

namespace platform::system_console {

namespace {

// The terminal in key mode, for the signal handlers too.
int terminal = STDIN_FILENO;
constexpr unsigned char escape = 0x1b;

// --- The terminal's settings ----------------------------------------------------------------

// The user's settings, to restore, and those of key mode; both readable from signal handlers.
termios user_settings;
termios key_settings;

// Whether the terminal is in key mode, or being put into it: only then do the handlers touch
// it. The tear-down clears it before it gives the settings back.
volatile sig_atomic_t key_mode_on = 0;

bool apply(const termios& settings) {
    while (::tcsetattr(terminal, TCSANOW, &settings) != 0) {
        if (errno != EINTR) {
            return false;
        }
    }
    return true;
}

// Key mode again after the program was continued, unless it now runs in the background of
// its controlling terminal, where the terminal belongs to another job; its next read stops it
// until it is in front. A terminal that is not the program's controlling terminal (the program
// runs in a session of its own) has no foreground to wait for.
void resume_key_mode() {
    if (key_mode_on == 0) {
        return;
    }
    const pid_t front = ::tcgetpgrp(terminal);
    if (front == -1 || front == ::getpgrp()) {
        apply(key_settings);
    }
}

// The user's settings again, from a handler, while key mode is on.
void restore_from_handler() {
    if (key_mode_on != 0) {
        ::tcsetattr(terminal, TCSANOW, &user_settings);
    }
}

// --- Signals ----------------------------------------------------------------------------------

// The signals whose default action ends the program: the terminal is restored first. The
// real-time signals are added at run time.
constexpr int ending_signals[] = {
    SIGHUP,    SIGINT,  SIGQUIT, SIGILL,  SIGTRAP, SIGABRT, SIGBUS,    SIGFPE,  SIGUSR1, SIGSEGV,
    SIGUSR2,   SIGPIPE, SIGALRM, SIGTERM, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGSYS,
#ifdef SIGPOLL
    SIGPOLL,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};

// A handler that ending signals run once, and that does not hold back the signal it raises.
constexpr int once = static_cast<int>(SA_RESETHAND | SA_NODEFER);

// The signals that stop the program from outside: the terminal is the user's while it is
// stopped, and in key mode again when it goes on.
constexpr int stopping_signals[] = {SIGTSTP, SIGTTIN, SIGTTOU};

void set_action(int signal_number, void (*handler)(int), int flags) {
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_flags = flags;
    sigemptyset(&action.sa_mask);
    // While the terminal is changed, a stop would leave it half done; and a program in the
    // background may restore the user's settings only with SIGTTOU held back.
    for (const int stop : stopping_signals) {
        sigaddset(&action.sa_mask, stop);
    }
    ::sigaction(signal_number, &action, nullptr);
}

// Restores the terminal, then lets the signal end the program as it would have: the handler
// was reset to the default on entry, and the signal is not blocked.
extern "C" void restore_and_end(int signal_number) {
    restore_from_handler();
    ::raise(signal_number);
}

// Restores the terminal and stops as the default action would; when the program is continued,
// it puts the terminal back into key mode and waits on.
extern "C" void restore_and_stop(int signal_number) {
    const int saved_errno = errno;
    restore_from_handler();
    set_action(signal_number, SIG_DFL, 0);
    sigset_t just_this;
    sigemptyset(&just_this);
    sigaddset(&just_this, signal_number);
    ::sigprocmask(SIG_UNBLOCK, &just_this, nullptr);
    ::raise(signal_number);  // stops here until SIGCONT
    ::sigprocmask(SIG_BLOCK, &just_this, nullptr);
    set_action(signal_number, restore_and_stop, SA_RESTART);
    resume_key_mode();
    errno = saved_errno;
}

// A stop that did not pass through restore_and_stop (SIGSTOP) may have let the shell change
// the terminal's settings: key mode again on every continue.
extern "C" void on_continue(int) {
    const int saved_errno = errno;
    resume_key_mode();
    errno = saved_errno;
}

// The handlers for the wait, and the previous ones to put back afterwards. A signal that the
// program was started to ignore, or that it handles itself, is left as it was.
struct previous_action {
    int number;
    struct sigaction action;
};
constexpr int most_signals = 128;
previous_action previous_actions[most_signals];
int taken_over = 0;

void take_over(int signal_number, void (*handler)(int), int flags) {
    previous_action& previous = previous_actions[taken_over];
    previous.number = signal_number;
    if (::sigaction(signal_number, nullptr, &previous.action) != 0 ||
        previous.action.sa_handler != SIG_DFL) {
        return;
    }
    set_action(signal_number, handler, flags);
    ++taken_over;
}

void take_over_signals() {
    taken_over = 0;
    for (const int signal_number : ending_signals) {
        take_over(signal_number, restore_and_end, once);
    }
#ifdef SIGRTMIN  // the real-time signals, which macOS lacks
    for (int signal_number = SIGRTMIN; signal_number <= SIGRTMAX; ++signal_number) {
        take_over(signal_number, restore_and_end, once);
    }
#endif
    for (const int signal_number : stopping_signals) {
        take_over(signal_number, restore_and_stop, SA_RESTART);
    }
    take_over(SIGCONT, on_continue, SA_RESTART);
}

void give_back_signals() {
    for (int i = 0; i < taken_over; ++i) {
        ::sigaction(previous_actions[i].number, &previous_actions[i].action, nullptr);
    }
    taken_over = 0;
}

// Every signal that can be held back is, for the guard's lifetime: while the handlers go in or
// out and the terminal changes, so that no signal finds them half done. One that arrives
// meanwhile acts when the guard ends, on the handlers and the settings as they are then.
class signals_held {
public:
    signals_held() noexcept {
        sigset_t all;
        sigfillset(&all);
        ::sigprocmask(SIG_BLOCK, &all, &before_);
    }
    signals_held(const signals_held&) = delete;
    signals_held& operator=(const signals_held&) = delete;
    ~signals_held() { ::sigprocmask(SIG_SETMASK, &before_, nullptr); }

private:
    sigset_t before_;
};

// --- Key mode ---------------------------------------------------------------------------------

void set_timing(termios& settings, cc_t minimum_bytes, cc_t tenths) {
    settings.c_cc[VMIN] = minimum_bytes;
    settings.c_cc[VTIME] = tenths;
}

termios key_mode_of(const termios& settings) {
    termios raw = settings;
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO);    // the key is not echoed
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON);  // a key is delivered without Enter
    raw.c_lflag &= ~static_cast<tcflag_t>(ISIG);    // Ctrl-C, Ctrl-\, Ctrl-Z are keys
    raw.c_lflag &= ~static_cast<tcflag_t>(IEXTEN);  // so is Ctrl-V
    raw.c_iflag &= ~static_cast<tcflag_t>(IXON);    // and Ctrl-S, Ctrl-Q
    set_timing(raw, 1, 0);                          // wait for one byte, however long
    return raw;
}

// The bytes that belong to a key after its first one: the rest of an escape sequence, which
// the terminal sends at once, or the continuation bytes of a UTF-8 character.
bool key_continues(unsigned char first) {
    return first == escape || first >= 0xC0;
}

// The bytes of one key taken so far after its first, and the most a key can have.
constexpr std::size_t most_bytes_of_key = 32;
std::size_t bytes_of_key = 0;

// Whether a byte arrives within the window. A poll, since a read of a terminal left non-blocking
// would not wait for the terminal's timer at all.
bool arrives_within(int fd, int window_ms) {
    pollfd watched{fd, POLLIN, 0};
    int ready = 0;
    do {
        ready = ::poll(&watched, 1, window_ms);
    } while (ready < 0 && errno == EINTR);
    return ready > 0;
}

// A read returns what arrives within the window, in tenths of a second, or nothing.
void read_within(int window_ms) {
    const auto tenths = static_cast<cc_t>((window_ms + 99) / 100);
    if (key_settings.c_cc[VMIN] != 0 || key_settings.c_cc[VTIME] != tenths) {
        set_timing(key_settings, 0, tenths);
        apply(key_settings);
    }
}

}  // namespace

bool enter_key_mode(int fd) noexcept {
    termios settings;
    if (::tcgetattr(fd, &settings) != 0) {
        return false;
    }
    // The settings are saved before any handler can read them, and the handlers go in, with
    // the signals held back, before the terminal changes. The change itself is not held back:
    // in the background it stops the program (SIGTTOU) until it is in front.
    terminal = fd;
    user_settings = settings;
    key_settings = key_mode_of(settings);
    {
        const signals_held held;
        take_over_signals();
        key_mode_on = 1;
    }
    if (!apply(key_settings)) {
        const signals_held held;
        key_mode_on = 0;
        give_back_signals();
        return false;
    }
    return true;
}

// The handlers go out before the settings are restored, with the signals held back; a program
// in the background may restore them only so (SIGTTOU held back).
void leave_key_mode(int) noexcept {
    const signals_held held;
    key_mode_on = 0;
    give_back_signals();
    apply(user_settings);
}

bool take_key_press(int fd, int& error) noexcept {
    char first = 0;
    bytes_of_key = 0;
    const long count = system_io::read_some(fd, &first, 1);
    if (count == 1) {
        error = 0;
        return key_continues(static_cast<unsigned char>(first));
    }
    // In key mode a read waits for a byte: none at all means the terminal hung up.
    error = count < 0 ? static_cast<int>(-count) : EIO;
    return false;
}

bool take_more_of_key(int fd, int window_ms) noexcept {
    if (bytes_of_key >= most_bytes_of_key || !arrives_within(fd, window_ms)) {
        return false;
    }
    read_within(window_ms);
    char rest[most_bytes_of_key];
    const long count = system_io::read_some(fd, rest, most_bytes_of_key - bytes_of_key);
    if (count <= 0) {
        return false;
    }
    bytes_of_key += static_cast<std::size_t>(count);
    return true;
}

}  // namespace platform::system_console
