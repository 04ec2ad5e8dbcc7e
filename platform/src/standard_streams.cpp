#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/iostream.h"
#include "platform/system_error.h"
#include "system_io.h"

namespace platform {

namespace {

constexpr std::size_t output_buffer_size = 512;
constexpr std::size_t input_buffer_size = 64 * 1024;

// Constant-initialised: the streams work before any constructor of the program runs, and
// starting up costs nothing until a stream is used.
constinit textbuf::cell output_storage[output_buffer_size];
constinit textbuf::cell input_storage[input_buffer_size];
constinit textbuf output_buffer{STDOUT_FILENO, output_storage, output_buffer_size};
constinit textbuf input_buffer{STDIN_FILENO, input_storage, input_buffer_size, &output_buffer};

void report(const char* what, int error) {
    char line[256];
    const int length = std::snprintf(line, sizeof line, "%s: %s: %s\n",
                                     program_invocation_short_name, what, std::strerror(error));
    if (length > 0) {
        system_io::write_all(STDERR_FILENO, line,
                             std::min(static_cast<std::size_t>(length), sizeof line - 1));
    }
}

// Runs when the program ends, after main: writes out what cout still holds and turns a failed
// write or read into a message and exit status 1, the way coreutils' close_stdout does.
struct end_of_run_check {
    constexpr end_of_run_check() noexcept = default;
    end_of_run_check(const end_of_run_check&) = delete;
    end_of_run_check& operator=(const end_of_run_check&) = delete;
    ~end_of_run_check() {
        output_buffer.sync();
        const int write_error = output_buffer.write_error();
        const int read_error = input_buffer.read_error();
        if (write_error != 0) {
            report("write error", write_error);
        }
        if (read_error != 0) {
            report("read error", read_error);
        }
        if (write_error != 0 || read_error != 0) {
            _exit(1);
        }
    }
};

}  // namespace

constinit istream cin{input_buffer};
constinit ostream cout{output_buffer};

void report_system_error(const char* subject, int error) {
    output_buffer.sync();  // the transcript so far comes before the message
    report(subject, error);
}

namespace {
constinit end_of_run_check check_at_end;
}

}  // namespace platform
