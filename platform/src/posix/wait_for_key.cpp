#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "console_system.h"
#include "system_io.h"

namespace platform::console_system {

namespace {

constexpr int terminal = STDIN_FILENO;
constexpr unsigned char escape = 0x1b;

// --- The terminal's settings ----------------------------------------------------------------

// The user's settings, to restore, and those of key mode; both readable from signal handlers.
termios user_settings;
termios key_settings;

bool apply(const termios& settings) {
    while (::tcsetattr(terminal, TCSANOW, &settings) != 0) {
        if (errno != EINTR) {
            return false;
        }
    }
    return true;
}

// Key mode again after the program was continued, unless it now runs in the background,
// where the terminal belongs to another job; its next read stops it until it is in front.
void resume_key_mode() {
    if (::tcgetpgrp(terminal) == ::getpgrp()) {
        apply(key_settings);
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
    ::tcsetattr(terminal, TCSANOW, &user_settings);
    ::raise(signal_number);
}

// Restores the terminal and stops as the default action would; when the program is continued,
// it puts the terminal back into key mode and waits on.
extern "C" void restore_and_stop(int signal_number) {
    const int saved_errno = errno;
    ::tcsetattr(terminal, TCSANOW, &user_settings);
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

// Installs the handlers for the wait and puts the previous ones back afterwards. A signal that
// the program was started to ignore, or that it handles itself, is left as it was.
class signal_guard {
public:
    signal_guard() {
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
    signal_guard(const signal_guard&) = delete;
    signal_guard& operator=(const signal_guard&) = delete;
    ~signal_guard() {
        for (int i = 0; i < taken_; ++i) {
            ::sigaction(previous_[i].number, &previous_[i].action, nullptr);
        }
    }

private:
    struct previous_action {
        int number;
        struct sigaction action;
    };

    void take_over(int signal_number, void (*handler)(int), int flags) {
        previous_action& previous = previous_[taken_];
        previous.number = signal_number;
        if (::sigaction(signal_number, nullptr, &previous.action) != 0 ||
            previous.action.sa_handler != SIG_DFL) {
            return;
        }
        set_action(signal_number, handler, flags);
        ++taken_;
    }

    static constexpr int most_signals = 128;
    previous_action previous_[most_signals]{};
    int taken_ = 0;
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

// The terminal in key mode for the guard's lifetime, restored on every way out.
class key_mode {
public:
    explicit key_mode(const termios& settings) {
        user_settings = settings;
        key_settings = key_mode_of(settings);
        entered_ = apply(key_settings);
    }
    key_mode(const key_mode&) = delete;
    key_mode& operator=(const key_mode&) = delete;
    ~key_mode() {
        // Not interrupted by a stop: the settings would stay half restored.
        sigset_t stops;
        sigset_t before;
        sigemptyset(&stops);
        for (const int stop : stopping_signals) {
            sigaddset(&stops, stop);
        }
        ::sigprocmask(SIG_BLOCK, &stops, &before);
        apply(user_settings);
        ::sigprocmask(SIG_SETMASK, &before, nullptr);
    }

    // Whether the terminal took key mode; without it, a read would echo and wait for Enter.
    bool entered() const { return entered_; }

    // From now on a read returns what arrives within a tenth of a second, or nothing.
    void read_with_timeout() {
        set_timing(key_settings, 0, 1);
        apply(key_settings);
    }

private:
    bool entered_ = false;
};

// The bytes that belong to a key after its first one: the rest of an escape sequence, which
// the terminal sends at once, or the continuation bytes of a UTF-8 character.
bool key_continues(unsigned char first) {
    return first == escape || first >= 0xC0;
}

void take_rest_of_key(key_mode& mode) {
    mode.read_with_timeout();
    char rest[32];
    std::size_t taken = 0;
    while (taken < sizeof rest) {
        const long count = system_io::read_some(terminal, rest + taken, sizeof rest - taken);
        if (count <= 0) {
            break;
        }
        taken += static_cast<std::size_t>(count);
    }
}

}  // namespace

void take_one_key() {
    termios settings;
    if (::tcgetattr(terminal, &settings) != 0) {
        return;
    }
    // The handlers go in before the terminal changes and out after it is restored, so that no
    // signal can find it changed without a handler to restore it.
    signal_guard guard;
    key_mode mode(settings);
    if (!mode.entered()) {
        return;
    }
    char first = 0;
    if (system_io::read_some(terminal, &first, 1) == 1 &&
        key_continues(static_cast<unsigned char>(first))) {
        take_rest_of_key(mode);
    }
}

}  // namespace platform::console_system
