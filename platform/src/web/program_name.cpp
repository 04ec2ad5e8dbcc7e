// The program's name for its messages: the page names the program it runs.
#include "system_io.h"
#include "terminal_imports.h"

namespace platform::system_io {

// Copied once, on the first message.
const char* program_name() noexcept {
    static char name[64] = "";
    if (name[0] == '\0') {
        web_program_name(name, sizeof name);
    }
    return name;
}

}  // namespace platform::system_io
