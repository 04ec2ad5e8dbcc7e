// The characters that separate words and numbers on the console streams: space, tab, line
// feed, vertical tab and form feed. The carriage return, white space too, never reaches a
// reader: the text-mode buffer has dropped it already.
#pragma once

namespace platform {

constexpr bool is_white_space(int c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f';
}

}  // namespace platform
