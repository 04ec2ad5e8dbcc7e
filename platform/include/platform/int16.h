// The console platform's integer: signed, 16 bits wide, and wrapping.
//
// Every result keeps the low 16 bits of the exact value, read as two's complement, so 200 * 200
// is -25536 and 32767 + 1 is -32768. No operation here overflows in C++ terms: the arithmetic is
// done on wider values and narrowed, which C++20 defines as reduction modulo 65536.
//
// An int16 with an int (so any literal), a short, a char or a bool is an int16, as two 16-bit
// ints were. With a wider type (unsigned, long, long long, their unsigned forms, a floating
// type) the int16 converts to that type first, as a 16-bit int did in the usual arithmetic
// conversions: (long)a * b and 1L * a * b are long products. A floating-point value converts
// back as it did to a 16-bit int, cut toward zero. An enumerator of an unscoped enumeration is an
// int constant, as it was to a classic compiler: int16 x = SIZE compiles, and int16(9) * BIG stays
// 16 bits.
#pragma once

#include "platform/language.h"  // first: a build in an older C++ stops there

#include <concepts>
#include <cstdint>
#include <type_traits>

namespace platform {

class int16;

namespace detail {
// An unscoped enumeration converts to an integer by itself; a scoped one (enum class) does not.
template <class T>
concept unscoped_enum = std::is_enum_v<T> && std::is_convertible_v<T, int>;

// The types no wider than the classic 16-bit int: an int16 meets them in 16 bits. An enumerator
// counts as the int it promotes to, unless its values need a wider type.
template <class T>
concept narrow_operand = std::same_as<T, int16> || std::same_as<T, int> || std::same_as<T, short> ||
    std::same_as<T, unsigned short> || std::same_as<T, char> || std::same_as<T, signed char> ||
    std::same_as<T, unsigned char> || std::same_as<T, bool> ||
    (unscoped_enum<T>&& std::same_as<decltype(+T{}), int>);

// What a compound assignment to an int16 takes: any integer or enumerator, and for + - * /
// floating point.
template <class T>
concept integer_operand = std::integral<T> || std::same_as<T, int16> || unscoped_enum<T>;
template <class T>
concept arithmetic_operand = integer_operand<T> || std::floating_point<T>;

// At least one side is an int16, and the other is no wider.
template <class A, class B>
concept int16_operands = narrow_operand<A> && narrow_operand<B> &&
    (std::same_as<A, int16> || std::same_as<B, int16>);
}  // namespace detail

class int16 {
public:
    constexpr int16() noexcept = default;

    // Any integer converts, keeping its low 16 bits, just as an assignment to a 16-bit int did.
    template <std::integral T>
    constexpr int16(T value) noexcept : value_(static_cast<std::int16_t>(value)) {}
    template <detail::unscoped_enum E>
    constexpr int16(E value) noexcept : value_(static_cast<std::int16_t>(value)) {}

    // A floating-point value converts as it did to a 16-bit int: cut toward zero, then its low
    // 16 bits kept (40000.0 is -25536), so int16 n = 2.9 is 2 and v = v * 1.5 compiles. A value
    // with no integer of 64 bits, not a number included, gives -32768, the coprocessor's
    // "integer indefinite".
    template <std::floating_point F>
    constexpr int16(F value) noexcept : value_(truncated(value)) {}

    constexpr operator std::int16_t() const noexcept { return value_; }

    // A compound assignment computes as its operator does with the other operand's type, then
    // converts back, as n = n op x does: n /= 100000L divides in long (32767 gives 0), n *= 1.5
    // multiplies in double (2 gives 3). The integer-only operators take no floating point.
    template <class T>
    requires detail::arithmetic_operand<T>
    constexpr int16& operator+=(T other) noexcept { return *this = *this + other; }
    template <class T>
    requires detail::arithmetic_operand<T>
    constexpr int16& operator-=(T other) noexcept { return *this = *this - other; }
    template <class T>
    requires detail::arithmetic_operand<T>
    constexpr int16& operator*=(T other) noexcept { return *this = *this * other; }
    template <class T>
    requires detail::arithmetic_operand<T>
    constexpr int16& operator/=(T other) noexcept { return *this = *this / other; }
    template <class T>
    requires detail::integer_operand<T>
    constexpr int16& operator%=(T other) noexcept { return *this = *this % other; }
    template <class T>
    requires detail::integer_operand<T>
    constexpr int16& operator&=(T other) noexcept { return *this = *this & other; }
    template <class T>
    requires detail::integer_operand<T>
    constexpr int16& operator|=(T other) noexcept { return *this = *this | other; }
    template <class T>
    requires detail::integer_operand<T>
    constexpr int16& operator^=(T other) noexcept { return *this = *this ^ other; }
    // A shift count of any integer type counts modulo 32, as below.
    template <class T>
    requires detail::integer_operand<T>
    constexpr int16& operator<<=(T count) noexcept { return *this = *this << int16(count); }
    template <class T>
    requires detail::integer_operand<T>
    constexpr int16& operator>>=(T count) noexcept { return *this = *this >> int16(count); }
    constexpr int16& operator++() noexcept { return *this += 1; }
    constexpr int16& operator--() noexcept { return *this -= 1; }
    constexpr int16 operator++(int) noexcept {
        int16 before = *this;
        ++*this;
        return before;
    }
    constexpr int16 operator--(int) noexcept {
        int16 before = *this;
        --*this;
        return before;
    }

    constexpr int16 operator-() const noexcept { return int16(0u - bits(*this)); }
    constexpr int16 operator~() const noexcept { return int16(~bits(*this)); }

    // The operators are templates so that int16 * 2 and 2 * int16 pick them over the built-in
    // operators without ambiguity; int16 * int16 is an int16 too, never a promoted int. A
    // wider operand matches none of them, and the built-in operator takes the converted
    // value.
    template <class A, class B>
    requires detail::int16_operands<A, B>
    friend constexpr int16 operator+(A a, B b) noexcept { return int16(bits(a) + bits(b)); }
    template <class A, class B>
    requires detail::int16_operands<A, B>
    friend constexpr int16 operator-(A a, B b) noexcept { return int16(bits(a) - bits(b)); }
    template <class A, class B>
    requires detail::int16_operands<A, B>
    friend constexpr int16 operator*(A a, B b) noexcept { return int16(bits(a) * bits(b)); }
    // Division truncates toward zero; -32768 / -1 wraps to -32768. Dividing by zero, and a
    // remainder by zero, are undefined, as they are for an int: x86 stops the program with a
    // divide error, as the console did, but AArch64 gives 0 and goes on.
    template <class A, class B>
    requires detail::int16_operands<A, B>
    friend constexpr int16 operator/(A a, B b) noexcept { return int16(wide(a) / wide(b)); }
    template <class A, class B>
    requires detail::int16_operands<A, B>
    friend constexpr int16 operator%(A a, B b) noexcept { return int16(wide(a) % wide(b)); }
    template <class A, class B>
    requires detail::int16_operands<A, B>
    friend constexpr int16 operator&(A a, B b) noexcept { return int16(bits(a) & bits(b)); }
    template <class A, class B>
    requires detail::int16_operands<A, B>
    friend constexpr int16 operator|(A a, B b) noexcept { return int16(bits(a) | bits(b)); }
    template <class A, class B>
    requires detail::int16_operands<A, B>
    friend constexpr int16 operator^(A a, B b) noexcept { return int16(bits(a) ^ bits(b)); }
    // A shift keeps the low 16 bits; >> copies the sign. The count is taken modulo 32, as the
    // processor's shift instructions take it, so that no count is undefined.
    template <class A, class B>
    requires detail::int16_operands<A, B>
    friend constexpr int16 operator<<(A a, B count) noexcept {
        return int16(bits(a) << (bits(count) & 31u));
    }
    template <class A, class B>
    requires detail::int16_operands<A, B>
    friend constexpr int16 operator>>(A a, B count) noexcept {
        return int16(wide(a) >> (bits(count) & 31u));
    }

private:
    // The low 16 bits of an operand, widened so that products of two of them cannot overflow.
    template <class T>
    static constexpr std::uint32_t bits(T value) noexcept {
        return static_cast<std::uint16_t>(value);
    }
    static constexpr std::uint32_t bits(int16 value) noexcept {
        return static_cast<std::uint16_t>(value.value_);
    }
    // The operand's value as a 16-bit int had it, in an int that holds every quotient.
    template <class T>
    static constexpr std::int32_t wide(T value) noexcept {
        return static_cast<std::int16_t>(value);
    }
    static constexpr std::int32_t wide(int16 value) noexcept { return value.value_; }

    template <class F>
    static constexpr std::int16_t truncated(F value) noexcept {
        constexpr F limit = 0x1p63;  // beyond the largest long long, and minus the least
        if (!(value >= -limit && value < limit)) {
            return INT16_MIN;
        }
        return static_cast<std::int16_t>(static_cast<long long>(value));
    }

    std::int16_t value_ = 0;
};

}  // namespace platform

#include "platform/int16_standard.h"
