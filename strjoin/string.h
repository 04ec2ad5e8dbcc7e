// A string class whose objects each own a heap copy of their text: joining with +, ordering by
// length with <=, and printing through a function that takes its argument by value.
//
// Every string that holds text obtains exactly len + 1 bytes of its own (the characters and the
// zero byte) and releases them once, in its destructor or when an assignment replaces them; no
// two strings ever share storage. A string in the default state holds no text and acts as the
// empty text wherever it is read.
#pragma once

#include <platform/iostream.h>

#include <cstddef>
#include <cstring>
#include <stdexcept>

using platform::int16;

class string {
public:
    char* p;
    int16 len;

    string();
    string(const char* s);
    string(const string& s);
    string& operator=(const string& s);
    ~string();
};

namespace string_storage {

constexpr std::size_t longest_text = 32767;  // len is a signed 16-bit integer

// The length of a text as len. A longer text cannot be held without wrapping len, so it stops
// the program: nothing catches the exception, and its message names the limit.
inline int16 checked_length(std::size_t characters) {
    if (characters > longest_text) {
        throw std::length_error("string: a text may hold at most 32767 characters");
    }
    return int16(characters);
}

// Room for length characters and the zero byte. When the system has none, new throws
// std::bad_alloc, which ends the program with that message instead of leaving a null text.
inline char* obtain(int16 length) {
    return new char[static_cast<std::size_t>(length) + 1];
}

// Fresh storage holding the first length characters of text and a zero byte.
inline char* copy_of(const char* text, int16 length) {
    char* storage = obtain(length);
    std::memcpy(storage, text, static_cast<std::size_t>(length));
    storage[length] = '\0';
    return storage;
}

// The text of a string, the empty text for one in the default state.
inline const char* text_of(const string& s) {
    return s.p != nullptr ? s.p : "";
}

}  // namespace string_storage

inline string::string() : p(nullptr), len(0) {}

inline string::string(const char* s)
    : p(nullptr), len(string_storage::checked_length(std::strlen(s))) {
    p = string_storage::copy_of(s, len);
}

inline string::string(const string& s)
    : p(string_storage::copy_of(string_storage::text_of(s), s.len)), len(s.len) {}

// Assigning a string to itself changes nothing. Otherwise the copy is made before the old
// storage goes, so a failed allocation leaves the target as it was.
inline string& string::operator=(const string& s) {
    if (this != &s) {
        char* copy = string_storage::copy_of(string_storage::text_of(s), s.len);
        delete[] p;
        p = copy;
        len = s.len;
    }
    return *this;
}

inline string::~string() {
    delete[] p;
}

// The text of s followed by the text of t, in a new string; neither operand changes.
inline string operator+(const string& s, const string& t) {
    string temp;
    temp.len = string_storage::checked_length(static_cast<std::size_t>(s.len) +
                                              static_cast<std::size_t>(t.len));
    temp.p = string_storage::obtain(temp.len);
    std::strcpy(temp.p, string_storage::text_of(s));
    std::strcat(temp.p, string_storage::text_of(t));
    return temp;
}

// 1 when the text of s is not longer than the text of t, else 0; the characters themselves are
// never compared.
inline int16 operator<=(const string& s, const string& t) {
    const int16 m = int16(std::strlen(string_storage::text_of(s)));
    const int16 n = int16(std::strlen(string_storage::text_of(t)));
    return m <= n ? 1 : 0;
}

// Takes its argument by value: every call makes a copy of its own, destroyed when it returns.
inline void show(const string s) {
    platform::cout << string_storage::text_of(s);
}
