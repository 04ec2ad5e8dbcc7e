// The six characters that separate words and numbers on the console streams.
#pragma once

namespace platform {

constexpr bool is_white_space(int c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace platform
