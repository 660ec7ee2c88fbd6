// Conversions between reals and short decimal numbers, the kind a field
// holds, that are exact by construction: integer arithmetic and at most one
// floating-point operation. Each answers only where its reasoning holds and
// returns an empty optional elsewhere, where the caller asks the library.
#pragma once

#include <array>
#include <bit>
#include <cfloat>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace velkoran {

// The most decimals that the exact conversions write: as many as any
// layout has, and the most whose 10^d fits 32 bits.
inline constexpr int MAX_EXACT_DECIMALS = 9;

inline constexpr std::array<std::uint64_t, MAX_EXACT_DECIMALS + 1> POWERS_OF_FIVE = [] {
    std::array<std::uint64_t, MAX_EXACT_DECIMALS + 1> powers{};
    std::uint64_t power = 1;
    for (std::uint64_t& p : powers) {
        p = power;
        power *= 5;
    }
    return powers;
}();

// p / 2^shift rounded to the nearest integer, a tie to the even one, for
// 0 < shift < the bits of U. The bits shifted out are the remainder; half
// of 2^shift is the tie.
template <class U>
U shifted_right_to_nearest(U p, int shift) {
    const U quotient = p >> shift;
    const U remainder = p & ((U{1} << shift) - 1);
    const U half = U{1} << (shift - 1);
    const bool up = remainder > half || (remainder == half && (quotient & 1) != 0);
    return quotient + static_cast<U>(up);
}

// scaled_to_integer the way most fields can take first: a normal value
// with a fraction to round, and up to four decimals, the most fields have.
// m < 2^53 and 5^decimals < 2^10 make p < 2^63, so the 64-bit product is p
// itself, and p plus half of 2^shift stays below 2^64: rounding is one
// addition before the shift. False, for scaled_to_integer, for any other.
[[gnu::always_inline]] inline bool scaled_commonly(double value, int decimals, std::uint64_t& scaled) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    const auto biased_exponent = static_cast<int>((bits >> 52) & 0x7ff);
    const int shift = 1075 - decimals - biased_exponent;
    if (decimals < 0 || decimals > 4 || biased_exponent == 0 || shift <= 0 || shift >= 64) {
        return false;
    }
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    const std::uint64_t p =
        (fraction | std::uint64_t{1} << 52) * POWERS_OF_FIVE[static_cast<std::size_t>(decimals)];
    const std::uint64_t odd = (p >> shift) & 1;  // a tie goes up from an odd quotient only
    scaled = (p + (std::uint64_t{1} << (shift - 1)) - 1 + odd) >> shift;
    return true;
}

// |value| * 10^decimals rounded to the nearest integer, a tie to the even
// one: the digits of an Fw.d field without its point. Empty where value is
// not finite, decimals is outside 0..9, the result needs more than 64 bits,
// or the compiler has no 128-bit integer.
//
// Why it is exact: |value| is m * 2^e with m < 2^53, so |value| * 10^decimals
// is p * 2^k with p = m * 5^decimals < 2^53 * 2^21 = 2^74 and k = e + decimals.
// p is exact in 128 bits. For k >= 0 the result is the integer p * 2^k; for
// k < 0, shifting p right by -k splits it into the integer part and the
// remainder, whose comparison with half of 2^-k decides the rounding, ties
// included. Nothing is approximated anywhere.
inline std::optional<std::uint64_t> scaled_to_integer(double value, int decimals) {
#if defined(__SIZEOF_INT128__)
    // __extension__: the type is no part of ISO C++, which -Wpedantic notes.
    __extension__ typedef unsigned __int128 Wide;
    constexpr int PRODUCT_BITS = 53 + std::bit_width(POWERS_OF_FIVE[MAX_EXACT_DECIMALS]);
    static_assert(PRODUCT_BITS < 128);
    if (decimals < 0 || decimals > MAX_EXACT_DECIMALS) {
        return std::nullopt;
    }
    const auto bits = std::bit_cast<std::uint64_t>(value);
    const auto biased_exponent = static_cast<int>((bits >> 52) & 0x7ff);
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    const std::uint64_t five_power = POWERS_OF_FIVE[static_cast<std::size_t>(decimals)];
    if (biased_exponent == 0x7ff) {
        return std::nullopt;  // infinity or NaN
    }
    // A subnormal has no hidden bit and the exponent of the smallest normal.
    const std::uint64_t m = biased_exponent == 0 ? fraction : fraction | std::uint64_t{1} << 52;
    if (m == 0) {
        return 0;
    }
    const int k = (biased_exponent == 0 ? 1 : biased_exponent) - 1075 + decimals;
    const Wide p = Wide{m} * five_power;
    if (k >= 0) {
        // p >= 1, so from 2^64 on the result has more than 64 bits.
        if (k >= 64 || p >> (64 - k) != 0) {
            return std::nullopt;
        }
        return static_cast<std::uint64_t>(p << k);
    }
    const int shift = -k;
    if (shift > PRODUCT_BITS) {
        return 0;  // p < 2^PRODUCT_BITS <= half of 2^shift: below one half
    }
    // Most fields: p and the shift fit 64 bits, where the arithmetic is cheaper.
    if (p >> 64 == 0 && shift < 64) {
        return shifted_right_to_nearest(static_cast<std::uint64_t>(p), shift);
    }
    const Wide scaled = shifted_right_to_nearest(p, shift);
    if (scaled >> 64 != 0) {
        return std::nullopt;
    }
    return static_cast<std::uint64_t>(scaled);
#else
    (void)value;
    (void)decimals;
    return std::nullopt;
#endif
}

inline constexpr int MAX_EXACT_POWER_OF_TEN = 22;  // 5^22 < 2^53
inline constexpr std::uint64_t MAX_EXACT_INTEGER = std::uint64_t{1} << 53;

inline constexpr std::array<double, MAX_EXACT_POWER_OF_TEN + 1> EXACT_POWERS_OF_TEN = [] {
    std::array<double, MAX_EXACT_POWER_OF_TEN + 1> powers{};
    double power = 1.0;
    for (double& p : powers) {
        p = power;
        power *= 10.0;  // exact up to 10^22, the last one kept
    }
    return powers;
}();

// significand * 10^exponent as the nearest real, a tie to the even one; a
// zero significand is zero at any exponent. Empty where significand > 2^53
// or |exponent| > 22, and where the compiler's arithmetic on doubles is
// wider than a double.
//
// Why it is exact: in that range the significand and the power of ten are
// both reals exactly, so the value is their product or quotient, and one
// IEEE multiplication or division rounds the exact result once, correctly
// (in the default rounding mode, which the program never changes). That
// needs each operation rounded to a double (FLT_EVAL_METHOD 0), as SSE2
// does on x86-64; with x87 extended precision the result would be rounded
// twice, and the library converts instead.
inline std::optional<double> exact_decimal_to_real(std::uint64_t significand, int exponent) {
#if defined(FLT_EVAL_METHOD) && FLT_EVAL_METHOD == 0
    if (significand == 0) {
        return 0.0;
    }
    if (significand > MAX_EXACT_INTEGER || exponent < -MAX_EXACT_POWER_OF_TEN ||
        exponent > MAX_EXACT_POWER_OF_TEN) {
        return std::nullopt;
    }
    const auto real = static_cast<double>(significand);
    return exponent >= 0 ? real * EXACT_POWERS_OF_TEN[static_cast<std::size_t>(exponent)]
                         : real / EXACT_POWERS_OF_TEN[static_cast<std::size_t>(-exponent)];
#else
    (void)significand;
    (void)exponent;
    return std::nullopt;
#endif
}

}  // namespace velkoran
