// int16 among the standard library's tools, as a 16-bit short is: std::numeric_limits, std::hash
// (so that unordered_set<int16> and unordered_map<int16, T> work), the <cmath> functions and
// std::gcd and std::lcm, each as std::name and, through int16's namespace, unqualified.
//
// Included by int16.h. It includes no standard header of its own: a learner's program pays for
// <limits>, <cmath> or <functional> only when it includes them, as with standard C++.
#pragma once

#include <cstddef>
#include <type_traits>

#include "platform/int16.h"

// The two standard templates specialised below, declared where the standard library declares
// them, as its own headers do, so that neither <limits> nor <functional> is needed here.
#if defined(_LIBCPP_VERSION)
_LIBCPP_BEGIN_NAMESPACE_STD
template <class>
class numeric_limits;
template <class>
struct hash;
_LIBCPP_END_NAMESPACE_STD
#elif defined(__GLIBCXX__)
namespace std {
_GLIBCXX_BEGIN_NAMESPACE_VERSION
template <typename>
struct numeric_limits;
template <typename>
struct hash;
_GLIBCXX_END_NAMESPACE_VERSION
}  // namespace std
#else
#include <functional>
#include <limits>
#endif

namespace platform::detail {
// The built-in type an int16 stands in for where the standard library asks: a short.
template <class T>
struct built_in {
    using type = T;
};
template <>
struct built_in<int16> {
    using type = short;
};
}  // namespace platform::detail

namespace std {

// The limits of a 16-bit short, with int16 values. A partial specialisation, so that its base,
// numeric_limits<short>, is needed only where a program uses it, having included <limits>.
// is_modulo holds where it does not for short: every int16 operation wraps.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wmismatched-tags"  // a class in libc++, a struct elsewhere
#endif
template <class T>
requires same_as<T, platform::int16>
struct numeric_limits<T> : numeric_limits<typename platform::detail::built_in<T>::type> {
    static constexpr bool is_modulo = true;
    static constexpr T min() noexcept { return T(-32768); }
    static constexpr T max() noexcept { return T(32767); }
    static constexpr T lowest() noexcept { return T(-32768); }
    static constexpr T epsilon() noexcept { return T(0); }
    static constexpr T round_error() noexcept { return T(0); }
    static constexpr T infinity() noexcept { return T(0); }
    static constexpr T quiet_NaN() noexcept { return T(0); }
    static constexpr T signaling_NaN() noexcept { return T(0); }
    static constexpr T denorm_min() noexcept { return T(0); }
};

// The hash of the same short.
template <>
struct hash<platform::int16> {
    size_t operator()(platform::int16 value) const noexcept {
        return static_cast<size_t>(static_cast<short>(value));
    }
};

}  // namespace std

namespace platform {

namespace detail {
// An argument of a <cmath> function: an int16, an integer or an enumerator is a double, as a
// short is; float and long double stay.
template <class T>
concept math_operand = arithmetic_operand<T>;
template <class T>
using math_argument = std::conditional_t<std::floating_point<T>, T, double>;
// A call of several arguments, one an int16 at least, is computed in their common floating type:
// double, or long double beside a long double.
template <class... T>
concept int16_math_operands = (math_operand<T> && ...) && (std::same_as<T, int16> || ...);
template <class... T>
using math_result = std::common_type_t<double, math_argument<T>...>;
}  // namespace detail

// Each function through the compiler's own form of the C library's function, as <cmath> has it,
// so that none of <cmath> is needed to declare it.
#define PLATFORM_INT16_MATH(name)                        \
    template <std::same_as<int16> T>                     \
    inline auto(name)(T x) noexcept {                    \
        return __builtin_##name(static_cast<double>(x)); \
    }
#define PLATFORM_INT16_MATH_2(name)                                                     \
    template <class A, class B>                                                         \
    requires detail::int16_math_operands<A, B>                                          \
    inline auto(name)(A a, B b) noexcept {                                              \
        using result = detail::math_result<A, B>;                                       \
        if constexpr (std::same_as<result, long double>) {                              \
            return __builtin_##name##l(static_cast<result>(a), static_cast<result>(b)); \
        } else {                                                                        \
            return __builtin_##name(static_cast<double>(a), static_cast<double>(b));    \
        }                                                                               \
    }
#define PLATFORM_INT16_MATH_EACH(apply)                                                            \
    apply(acos) apply(asin) apply(atan) apply(cos) apply(sin) apply(tan) apply(acosh) apply(asinh) \
        apply(atanh) apply(cosh) apply(sinh) apply(tanh) apply(exp) apply(exp2) apply(expm1)       \
            apply(log) apply(log10) apply(log1p) apply(log2) apply(logb) apply(ilogb) apply(cbrt)  \
                apply(sqrt) apply(fabs) apply(ceil) apply(floor) apply(trunc) apply(round)         \
                    apply(lround) apply(llround) apply(nearbyint) apply(rint) apply(lrint)         \
                        apply(llrint) apply(erf) apply(erfc) apply(tgamma) apply(lgamma)
#define PLATFORM_INT16_MATH_EACH_2(apply)                                                     \
    apply(pow) apply(atan2) apply(hypot) apply(fmod) apply(remainder) apply(fmax) apply(fmin) \
        apply(fdim) apply(copysign) apply(nextafter)

PLATFORM_INT16_MATH_EACH(PLATFORM_INT16_MATH)
PLATFORM_INT16_MATH_EACH_2(PLATFORM_INT16_MATH_2)

// a * b + c, rounded once, in the three arguments' common type.
template <class A, class B, class C>
requires detail::int16_math_operands<A, B, C>
inline auto(fma)(A a, B b, C c) noexcept {
    using result = detail::math_result<A, B, C>;
    if constexpr (std::same_as<result, long double>) {
        return __builtin_fmal(static_cast<result>(a), static_cast<result>(b),
                              static_cast<result>(c));
    } else {
        return __builtin_fma(static_cast<double>(a), static_cast<double>(b),
                             static_cast<double>(c));
    }
}
// The length of (x, y, z), each scaled by the largest so that no square overflows.
template <class A, class B, class C>
requires detail::int16_math_operands<A, B, C>
inline auto(hypot)(A a, B b, C c) noexcept {
    using result = detail::math_result<A, B, C>;
    const auto magnitude = [](result v) { return v < 0 ? -v : v; };
    const result x = magnitude(static_cast<result>(a));
    const result y = magnitude(static_cast<result>(b));
    const result z = magnitude(static_cast<result>(c));
    const result largest = x < y ? (y < z ? z : y) : (x < z ? z : x);
    if (largest == 0) {
        return result{0};
    }
    const result sum = (x / largest) * (x / largest) + (y / largest) * (y / largest) +
                       (z / largest) * (z / largest);
    if constexpr (std::same_as<result, long double>) {
        return largest * __builtin_sqrtl(sum);
    } else {
        return largest * __builtin_sqrt(sum);
    }
}

template <std::same_as<int16> T>
inline double(ldexp)(T x, int exponent) noexcept {
    return __builtin_ldexp(static_cast<double>(x), exponent);
}
template <std::same_as<int16> T>
inline double(frexp)(T x, int* exponent) noexcept {
    return __builtin_frexp(static_cast<double>(x), exponent);
}

// What <cmath> tells of a whole number: finite and a number, normal unless zero.
template <std::same_as<int16> T>
constexpr bool(isfinite)(T) noexcept {
    return true;
}
template <std::same_as<int16> T>
constexpr bool(isinf)(T) noexcept {
    return false;
}
template <std::same_as<int16> T>
constexpr bool(isnan)(T) noexcept {
    return false;
}
template <std::same_as<int16> T>
constexpr bool(isnormal)(T x) noexcept {
    return x != 0;
}
template <std::same_as<int16> T>
constexpr bool(signbit)(T x) noexcept {
    return x < 0;
}

// std::gcd and std::lcm of an int16 and another integer, of the type its arithmetic has: an int16
// beside an int or narrower (an lcm beyond 32767 wraps, as a product does), the wider type
// otherwise.
namespace detail {
template <class A, class B>
concept gcd_operands = integer_operand<A> && integer_operand<B> && !std::same_as<A, bool> &&
                       !std::same_as<B, bool> && (std::same_as<A, int16> || std::same_as<B, int16>);
template <class A, class B>
using gcd_arithmetic =
    std::common_type_t<typename built_in<A>::type, typename built_in<B>::type, int>;
template <class A, class B>
using gcd_result = std::conditional_t<int16_operands<A, B>, int16, gcd_arithmetic<A, B>>;

template <class U, class T>
constexpr U magnitude(T value) noexcept {
    return value < 0 ? U(0) - static_cast<U>(value) : static_cast<U>(value);
}
template <class U>
constexpr U euclid(U m, U n) noexcept {
    while (n != 0) {
        const U rest = m % n;
        m = n;
        n = rest;
    }
    return m;
}
}  // namespace detail

template <class A, class B>
requires detail::gcd_operands<A, B>
constexpr detail::gcd_result<A, B> gcd(A a, B b) noexcept {
    using wide = detail::gcd_arithmetic<A, B>;
    using unsigned_wide = std::make_unsigned_t<wide>;
    const auto m = detail::magnitude<unsigned_wide>(static_cast<wide>(a));
    const auto n = detail::magnitude<unsigned_wide>(static_cast<wide>(b));
    return static_cast<detail::gcd_result<A, B>>(detail::euclid(m, n));
}
template <class A, class B>
requires detail::gcd_operands<A, B>
constexpr detail::gcd_result<A, B> lcm(A a, B b) noexcept {
    using wide = detail::gcd_arithmetic<A, B>;
    using unsigned_wide = std::make_unsigned_t<wide>;
    const auto m = detail::magnitude<unsigned_wide>(static_cast<wide>(a));
    const auto n = detail::magnitude<unsigned_wide>(static_cast<wide>(b));
    if (m == 0 || n == 0) {
        return 0;
    }
    return static_cast<detail::gcd_result<A, B>>(m / detail::euclid(m, n) * n);
}

}  // namespace platform

// The same functions as std::name, beside <cmath>'s and <numeric>'s own.
namespace std {
#define PLATFORM_INT16_USING(name) using ::platform::name;
PLATFORM_INT16_MATH_EACH(PLATFORM_INT16_USING)
PLATFORM_INT16_MATH_EACH_2(PLATFORM_INT16_USING)
PLATFORM_INT16_USING(fma)
PLATFORM_INT16_USING(ldexp)
PLATFORM_INT16_USING(frexp)
PLATFORM_INT16_USING(isfinite)
PLATFORM_INT16_USING(isinf)
PLATFORM_INT16_USING(isnan)
PLATFORM_INT16_USING(isnormal)
PLATFORM_INT16_USING(signbit)
PLATFORM_INT16_USING(gcd)
PLATFORM_INT16_USING(lcm)
#undef PLATFORM_INT16_USING
}  // namespace std

#undef PLATFORM_INT16_MATH
#undef PLATFORM_INT16_MATH_2
#undef PLATFORM_INT16_MATH_EACH
#undef PLATFORM_INT16_MATH_EACH_2
