// The characters that separate words and numbers: space, tab, line feed, vertical tab, form
// feed and carriage return. A text stream has dropped its carriage returns already; a binary
// file stream hands them on, and a line of a file written with CR LF ends there too.
#pragma once

namespace platform {

constexpr bool is_white_space(int c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace platform
