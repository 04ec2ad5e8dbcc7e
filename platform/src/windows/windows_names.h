// A file's name as Windows' wide-character calls take it: the program's name, in the ANSI code
// page as the C runtime takes it, converted to UTF-16; empty when it cannot be.
#pragma once

#include <string>

#include "windows_handles.h"

namespace platform::windows {

inline std::wstring wide_name(const char* name) {
    const int length = ::MultiByteToWideChar(CP_ACP, 0, name, -1, nullptr, 0);
    if (length <= 0) {
        return {};
    }
    std::wstring text(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_ACP, 0, name, -1, text.data(), length);
    text.resize(static_cast<std::size_t>(length - 1));
    return text;
}

}  // namespace platform::windows
