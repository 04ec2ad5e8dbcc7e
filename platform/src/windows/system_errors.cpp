// The system's errors and messages on Windows: its error numbers for a full disk and a refused
// access, its words for an error in the user's language, and a message line written so that its
// characters reach the reader: on a console through the console's wide characters; to a file or a
// pipe in the console's output code page, which a console program uses for text it writes elsewhere
// (the OEM code page when the program has no console), so that it reads right in the console that
// shows the file or the pipe.
#include <cstdio>

#include "system_io.h"
#include "windows_handles.h"

namespace platform::system_io {

namespace {

// One piece of a message at a time: the line of a message fits in one.
constexpr int piece = 512;

bool is_continuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// The longest prefix of at most piece bytes that ends with a whole UTF-8 character.
int whole_characters(const unsigned char* bytes, std::size_t length) {
    int count = length < piece ? static_cast<int>(length) : piece;
    if (static_cast<std::size_t>(count) < length) {
        while (count > 0 && is_continuation(bytes[count])) {
            --count;
        }
    }
    return count > 0 ? count : 1;  // a stray continuation byte goes out on its own
}

UINT code_page_for_text() {
    const UINT console = ::GetConsoleOutputCP();
    return console != 0 ? console : ::GetOEMCP();
}

int last_error() {
    const DWORD error = ::GetLastError();
    return error != 0 ? static_cast<int>(error) : ERROR_GEN_FAILURE;
}

// Writes all of bytes, as the file or pipe takes them; 0, or ERROR_DISK_FULL when a write takes
// nothing, or the error.
int write_bytes(HANDLE handle, const char* bytes, DWORD length) {
    while (length > 0) {
        DWORD written = 0;
        if (::WriteFile(handle, bytes, length, &written, nullptr) == 0) {
            return last_error();
        }
        if (written == 0) {
            return ERROR_DISK_FULL;
        }
        bytes += written;
        length -= written;
    }
    return 0;
}

}  // namespace

const int device_full = ERROR_DISK_FULL;
const int access_denied = ERROR_ACCESS_DENIED;

long write_message(int fd, const void* bytes, std::size_t length) noexcept {
    const HANDLE handle = windows::handle_of(fd);
    if (handle == INVALID_HANDLE_VALUE) {
        return -ERROR_INVALID_HANDLE;
    }
    if (length == 0) {
        return 0;
    }
    const auto* text = static_cast<const unsigned char*>(bytes);
    const int taken = whole_characters(text, length);
    wchar_t wide[piece];
    const int units =
        ::MultiByteToWideChar(CP_UTF8, 0, reinterpret_cast<const char*>(text), taken, wide, piece);
    if (units <= 0) {
        return -last_error();
    }
    if (windows::is_console(handle)) {
        DWORD written = 0;
        if (::WriteConsoleW(handle, wide, static_cast<DWORD>(units), &written, nullptr) == 0) {
            return -last_error();
        }
        return taken;
    }
    char encoded[4 * piece];
    const int size = ::WideCharToMultiByte(code_page_for_text(), 0, wide, units, encoded,
                                           sizeof encoded, nullptr, nullptr);
    if (size <= 0) {
        return -last_error();
    }
    const int error = write_bytes(handle, encoded, static_cast<DWORD>(size));
    return error == 0 ? taken : -error;
}

const char* describe(int error) noexcept {
    // The system's message in the user's language, as one line without its closing period, so
    // that it reads like the reasons of the platform's own ("Is a symbolic link").
    static char words[3 * piece];
    wchar_t message[piece];
    DWORD length = ::FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                    nullptr, static_cast<DWORD>(error), 0, message, piece, nullptr);
    if (length == 0) {
        std::snprintf(words, sizeof words, "System error %d", error);
        return words;
    }
    while (length > 0 && (message[length - 1] == L'\r' || message[length - 1] == L'\n' ||
                          message[length - 1] == L' ' || message[length - 1] == L'.')) {
        --length;
    }
    for (DWORD i = 0; i < length; ++i) {
        if (message[i] == L'\r' || message[i] == L'\n') {
            message[i] = L' ';  // one line, whatever the message holds
        }
    }
    const int bytes = ::WideCharToMultiByte(CP_UTF8, 0, message, static_cast<int>(length), words,
                                            sizeof words - 1, nullptr, nullptr);
    words[bytes > 0 ? bytes : 0] = '\0';
    return words;
}

}  // namespace platform::system_io
