// The program's name for its messages: the last part of the first argument the host gave, as a
// shell names a program; "program" when the host gave none.
#include <wasi/api.h>

#include <cstring>

#include "system_io.h"

namespace platform::system_io {

namespace {

// Copies the first argument's last part (after any slash) into name, at most capacity bytes
// with the terminating zero; false when there is none.
bool first_argument(char* name, std::size_t capacity) {
    __wasi_size_t count = 0;
    __wasi_size_t bytes = 0;
    if (__wasi_args_sizes_get(&count, &bytes) != 0 || count == 0 || bytes > 4096) {
        return false;
    }
    char text[4096];
    uint8_t* arguments[512];
    if (count > sizeof arguments / sizeof arguments[0] ||
        __wasi_args_get(arguments, reinterpret_cast<uint8_t*>(text)) != 0) {
        return false;
    }
    const char* first = reinterpret_cast<const char*>(arguments[0]);
    const char* last_slash = std::strrchr(first, '/');
    const char* base = last_slash != nullptr ? last_slash + 1 : first;
    if (base[0] == '\0') {
        return false;
    }
    std::strncpy(name, base, capacity - 1);
    name[capacity - 1] = '\0';
    return true;
}

}  // namespace

// Copied once, on the first message.
const char* program_name() noexcept {
    static char name[64] = "";
    if (name[0] == '\0' && !first_argument(name, sizeof name)) {
        std::strcpy(name, "program");
    }
    return name;
}

}  // namespace platform::system_io
