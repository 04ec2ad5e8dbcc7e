#include "device.h"
#include "platform/iostream.h"
#include "stream_table.h"
#include "system_io.h"

namespace platform {

namespace {

constexpr std::size_t output_buffer_size = 512;
constexpr std::size_t input_buffer_size = 64 * 1024;

// The buffers are constant-initialised: starting up costs nothing until a stream is used.
// Nothing destroys them, so they serve every destructor of the program too.
constinit detail::descriptor_device standard_input{system_io::standard_input};
constinit detail::descriptor_device standard_output{system_io::standard_output};
constinit detail::descriptor_device standard_error{system_io::standard_error};
constinit textbuf::cell output_storage[output_buffer_size];
constinit textbuf::cell input_storage[input_buffer_size];
constinit textbuf output_buffer{standard_output, output_storage, output_buffer_size};
constinit textbuf input_buffer{standard_input, input_storage, input_buffer_size};
// clog and cerr share standard error: cerr's buffer is tied to clog's, so that before cerr's
// text goes out, clog's does (after cout's, the tie of both streams), and standard error keeps
// the order in which clog and cerr were written, whichever stream writes on either buffer.
constinit textbuf::cell error_storage[output_buffer_size];
constinit textbuf::cell log_storage[output_buffer_size];
constinit textbuf log_buffer{standard_error, log_storage, output_buffer_size};
constinit textbuf error_buffer{standard_error, error_storage, output_buffer_size, &log_buffer,
                               textbuf::unit_buffered};

}  // namespace

// For a host that shows the streams (stream_table.h).
constinit const textbuf* const detail::console_buffers[4] = {&input_buffer, &output_buffer,
                                                             &error_buffer, &log_buffer};

// The streams themselves hold a pointer to their buffer and their state and format. Their ios
// is a virtual base (ios.h), which C++ allows in no constant initialisation: they are made by
// the very first initialiser of the run, before every initialiser of the program's own files
// (101 is the first priority a program may give), so that a constructor of a static object
// can use them too. Their destructors touch nothing, and their buffers stay, so they serve
// every destructor as well.
[[gnu::init_priority(101)]] istream cin{input_buffer};
[[gnu::init_priority(101)]] ostream cout{output_buffer};
[[gnu::init_priority(101)]] ostream cerr{error_buffer};
[[gnu::init_priority(101)]] ostream clog{log_buffer};

namespace {

// The ties of the standard streams, as standard C++ has cin's and cerr's, and clog's as well:
// all three to cout, whose pending text goes out first. Each is the stream's own: a second
// stream on cin's buffer, tied or not, leaves cin tied. Made right after the streams, at the
// same priority.
struct console_ties {
    console_ties() noexcept {
        PLATFORM_NO_STEP();  // made before main: no step of the program's
        cin.tie(&cout);
        cerr.tie(&cout);
        clog.tie(&cout);
    }
};
[[gnu::init_priority(101)]] const console_ties ties;

}  // namespace

}  // namespace platform
