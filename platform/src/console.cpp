#include "platform/console.h"

#include "console_system.h"
#include "platform/iostream.h"
#include "system_io.h"

namespace platform {

void clear_screen() {
    textbuf& screen = *cout.rdbuf();
    screen.sync();  // the text so far comes before the clear
    if (system_io::is_terminal(screen.fd())) {
        console_system::clear(screen);
    }
}

void wait_for_key() {
    cout.flush();  // the whole report is on the screen during the wait
    if (system_io::is_terminal(system_io::standard_input)) {
        console_system::take_one_key();
    }
}

}  // namespace platform
