// The console platform's integer: signed, 16 bits wide, and wrapping.
//
// Every result keeps the low 16 bits of the exact value, read as two's complement, so 200 * 200
// is -25536 and 32767 + 1 is -32768. No operation here overflows in C++ terms: the arithmetic is
// done on unsigned values and narrowed, which C++20 defines as reduction modulo 65536.
#pragma once

#include <concepts>
#include <cstdint>

namespace platform {

class int16;

namespace detail {
template <class T>
concept int16_operand = std::integral<T> || std::same_as<T, int16>;

// At least one side is an int16: the other may be any integer.
template <class A, class B>
concept int16_operands = int16_operand<A> && int16_operand<B> &&
    (std::same_as<A, int16> || std::same_as<B, int16>);
}  // namespace detail

class int16 {
public:
    constexpr int16() noexcept = default;

    // Any integer converts, keeping its low 16 bits, just as an assignment to a 16-bit int did.
    template <std::integral T>
    constexpr int16(T value) noexcept : value_(static_cast<std::int16_t>(value)) {}

    constexpr operator std::int16_t() const noexcept { return value_; }

    constexpr int16& operator+=(int16 other) noexcept { return *this = *this + other; }
    constexpr int16& operator-=(int16 other) noexcept { return *this = *this - other; }
    constexpr int16& operator*=(int16 other) noexcept { return *this = *this * other; }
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

    // The operators are templates so that int16 * 2 and 2 * int16 pick them over the built-in
    // operators without ambiguity; int16 * int16 is an int16 too, never a promoted int.
    template <class A, class B>
    requires detail::int16_operands<A, B>
    friend constexpr int16 operator+(A a, B b) noexcept { return int16(bits(a) + bits(b)); }
    template <class A, class B>
    requires detail::int16_operands<A, B>
    friend constexpr int16 operator-(A a, B b) noexcept { return int16(bits(a) - bits(b)); }
    template <class A, class B>
    requires detail::int16_operands<A, B>
    friend constexpr int16 operator*(A a, B b) noexcept { return int16(bits(a) * bits(b)); }

private:
    // The low 16 bits of an operand, widened so that products of two of them cannot overflow.
    template <class T>
    static constexpr std::uint32_t bits(T value) noexcept {
        return static_cast<std::uint16_t>(value);
    }
    static constexpr std::uint32_t bits(int16 value) noexcept {
        return static_cast<std::uint16_t>(value.value_);
    }

    std::int16_t value_ = 0;
};

}  // namespace platform
