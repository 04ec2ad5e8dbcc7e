// Reading a floating-point number: the decimal forms (a sign, digits with at most one point,
// an exponent), taken from the input character by character and converted by the C library.
#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/istream.h"

namespace platform {

namespace {

bool is_digit(int c) {
    return c >= '0' && c <= '9';
}

// Takes the digits at c into text; returns how many there were.
std::size_t take_digits(textbuf& buffer, int& c, std::string& text) {
    std::size_t count = 0;
    while (is_digit(c)) {
        text += static_cast<char>(c);
        ++count;
        c = buffer.next();
    }
    return count;
}

// The number's text, or false when what was taken is no number: no digit before or after the
// point, or an exponent without digits. What was taken stays taken.
bool scan_decimal(textbuf& buffer, std::string& text, int& c) {
    c = buffer.peek();
    if (c == '+' || c == '-') {
        text += static_cast<char>(c);
        c = buffer.next();
    }
    std::size_t digits = take_digits(buffer, c, text);
    if (c == '.') {
        text += '.';
        c = buffer.next();
        digits += take_digits(buffer, c, text);
    }
    if (digits == 0) {
        return false;
    }
    if (c == 'e' || c == 'E') {
        text += 'e';
        c = buffer.next();
        if (c == '+' || c == '-') {
            text += static_cast<char>(c);
            c = buffer.next();
        }
        return take_digits(buffer, c, text) > 0;
    }
    return true;
}

template <class T>
T convert(const char* text, char** end);
template <>
float convert<float>(const char* text, char** end) {
    return std::strtof(text, end);
}
template <>
double convert<double>(const char* text, char** end) {
    return std::strtod(text, end);
}
template <>
long double convert<long double>(const char* text, char** end) {
    return std::strtold(text, end);
}

}  // namespace

template <class T>
istream& istream::read_floating(T& value) {
    if (!start_extraction()) {
        return *this;
    }
    std::string text;
    int c = 0;
    const bool number = scan_decimal(*buffer_, text, c);
    if (c == textbuf::end_of_input) {
        setstate(eofbit);
    }
    if (!number) {
        setstate(failbit);
        return *this;
    }
    // The text holds digits only, so an infinity is a value beyond the type's range.
    const T converted = convert<T>(text.c_str(), nullptr);
    if (std::isinf(converted)) {
        setstate(failbit);  // beyond the type's range
        return *this;
    }
    value = converted;
    return *this;
}

istream& istream::operator>>(float& value) {
    return read_floating(value);
}
istream& istream::operator>>(double& value) {
    return read_floating(value);
}
istream& istream::operator>>(long double& value) {
    return read_floating(value);
}

}  // namespace platform
