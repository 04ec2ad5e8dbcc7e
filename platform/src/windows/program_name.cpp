// The program's name for its messages: the base name of the executable, without ".exe".
#include <cwchar>

#include "system_io.h"
#include "windows_handles.h"

namespace platform::system_io {

const char* program_name() noexcept {
    static char name[MAX_PATH * 6] = {};
    if (name[0] != '\0') {
        return name;
    }
    wchar_t path[MAX_PATH * 2] = {};
    const DWORD length = ::GetModuleFileNameW(nullptr, path, MAX_PATH * 2);
    if (length == 0 || length >= MAX_PATH * 2) {
        return "program";
    }
    const wchar_t* base = path;
    for (const wchar_t* c = path; *c != L'\0'; ++c) {
        if (*c == L'\\' || *c == L'/') {
            base = c + 1;
        }
    }
    std::size_t base_length = std::wcslen(base);
    if (base_length > 4 && ::_wcsicmp(base + base_length - 4, L".exe") == 0) {
        base_length -= 4;
    }
    // In UTF-8, as the system's words for an error (messages.cpp).
    const int bytes = ::WideCharToMultiByte(CP_UTF8, 0, base, static_cast<int>(base_length), name,
                                            sizeof name - 1, nullptr, nullptr);
    if (bytes <= 0) {
        return "program";
    }
    name[bytes] = '\0';
    return name;
}

}  // namespace platform::system_io
