#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "console_system.h"
#include "system_io.h"

namespace platform::console_system {

namespace {

constexpr unsigned char escape = 0x1b;

// The signals that may end the program from outside while the terminal is in key mode.
constexpr int ending_signals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};
constexpr int ending_signal_count = sizeof ending_signals / sizeof ending_signals[0];

// The settings to restore, readable from a signal handler.
termios saved_settings;

// Restores the terminal, then lets the signal end the program as it would have.
extern "C" void restore_and_die(int signal_number) {
    ::tcsetattr(STDIN_FILENO, TCSANOW, &saved_settings);
    // The handler was reset to the default on entry and the signal is not blocked.
    ::raise(signal_number);
}

// Puts the terminal into key mode for its lifetime and restores it on every way out.
class key_mode {
public:
    explicit key_mode(const termios& settings) {
        saved_settings = settings;
        install_signal_handlers();
        termios raw = settings;
        raw.c_lflag &= ~static_cast<tcflag_t>(ECHO);    // the key is not echoed
        raw.c_lflag &= ~static_cast<tcflag_t>(ICANON);  // a key is delivered without Enter
        raw.c_lflag &= ~static_cast<tcflag_t>(ISIG);    // Ctrl-C, Ctrl-\, Ctrl-Z are keys
        raw.c_lflag &= ~static_cast<tcflag_t>(IEXTEN);  // so is Ctrl-V
        raw.c_iflag &= ~static_cast<tcflag_t>(IXON);    // and Ctrl-S, Ctrl-Q
        set_timing(raw, 1, 0);                          // wait for one byte, however long
        ::tcsetattr(STDIN_FILENO, TCSANOW, &raw);
        mode_ = raw;
    }
    key_mode(const key_mode&) = delete;
    key_mode& operator=(const key_mode&) = delete;
    ~key_mode() {
        ::tcsetattr(STDIN_FILENO, TCSANOW, &saved_settings);
        restore_signal_handlers();
    }

    // From now on a read returns what arrives within a tenth of a second, or nothing.
    void read_with_timeout() {
        set_timing(mode_, 0, 1);
        ::tcsetattr(STDIN_FILENO, TCSANOW, &mode_);
    }

private:
    static void set_timing(termios& settings, cc_t minimum_bytes, cc_t tenths) {
        settings.c_cc[VMIN] = minimum_bytes;
        settings.c_cc[VTIME] = tenths;
    }

    void install_signal_handlers() {
        struct sigaction ours {};
        ours.sa_handler = restore_and_die;
        ours.sa_flags = static_cast<int>(SA_RESETHAND | SA_NODEFER);
        sigemptyset(&ours.sa_mask);
        for (int i = 0; i < ending_signal_count; ++i) {
            ::sigaction(ending_signals[i], nullptr, &previous_[i]);
            // A signal that the program was started to ignore stays ignored.
            if (previous_[i].sa_handler != SIG_IGN) {
                ::sigaction(ending_signals[i], &ours, nullptr);
            }
        }
    }

    void restore_signal_handlers() {
        for (int i = 0; i < ending_signal_count; ++i) {
            ::sigaction(ending_signals[i], &previous_[i], nullptr);
        }
    }

    termios mode_{};
    struct sigaction previous_[ending_signal_count] {};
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
        const long count = system_io::read_some(STDIN_FILENO, rest + taken, sizeof rest - taken);
        if (count <= 0) {
            break;
        }
        taken += static_cast<std::size_t>(count);
    }
}

}  // namespace

void take_one_key() {
    termios settings;
    if (::tcgetattr(STDIN_FILENO, &settings) != 0) {
        return;
    }
    key_mode mode(settings);
    char first = 0;
    if (system_io::read_some(STDIN_FILENO, &first, 1) == 1 &&
        key_continues(static_cast<unsigned char>(first))) {
        take_rest_of_key(mode);
    }
}

}  // namespace platform::console_system
