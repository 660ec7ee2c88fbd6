// Numbers of a few digits handled as one machine word: the columns of a
// field read as a word, and the digits of a number made as one. Each
// column is one byte, the first column in the lowest byte, as a
// little-endian load or store of the columns gives it.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <type_traits>

#include "conversions/characters.h"
#include "conversions/exact_decimal.h"

namespace velkoran::digit_words {

static_assert(std::endian::native == std::endian::little, "a word's first column is its lowest byte");

inline constexpr std::uint64_t EIGHT_BLANKS = EVERY_BYTE * ' ';
inline constexpr std::uint64_t EIGHT_ZEROS = EVERY_BYTE * '0';

constexpr std::uint64_t power_of_ten(int exponent) {
    std::uint64_t power = 1;
    for (int i = 0; i < exponent; ++i) {
        power *= 10;
    }
    return power;
}

inline constexpr auto POWERS_OF_TEN = [] {
    std::array<std::uint64_t, 20> powers{};
    for (std::size_t i = 0; i < powers.size(); ++i) {
        powers[i] = power_of_ten(static_cast<int>(i));
    }
    return powers;
}();

// ---- reading

// Where every column is below 128: the digits among them.
constexpr std::uint64_t digit_bytes(std::uint64_t columns) {
    // With every high bit set first, no byte borrows from the next.
    const std::uint64_t from_zero = ((columns | HIGH_BITS) - EIGHT_ZEROS) & HIGH_BITS;
    const std::uint64_t to_nine = ((EVERY_BYTE * '9' | HIGH_BITS) - columns) & HIGH_BITS;
    return from_zero & to_nine;
}

// The eight decimal digits 0 to 9, one per byte, the first the most
// significant, as one number: pairs first (10 a + b in every other byte,
// never more than 99), then the four pairs weighted by 10^6, 10^4, 10^2
// and 1 in the upper half of two products.
constexpr std::uint64_t value_of_eight_digits(std::uint64_t digits) {
    const std::uint64_t pairs = digits * 10 + (digits >> 8);
    constexpr std::uint64_t FIRST_AND_FIFTH = 0x000000FF000000FFU;
    const std::uint64_t high = (pairs & FIRST_AND_FIFTH) * (100 + (std::uint64_t{1000000} << 32));
    const std::uint64_t low = ((pairs >> 16) & FIRST_AND_FIFTH) * (1 + (std::uint64_t{10000} << 32));
    return (high + low) >> 32;
}

// The `Width` columns at `columns` (1 to 8, all present) as the last
// columns of a word, after blanks: a number field reads the same with
// blanks in front of it.
template <std::size_t Width>
std::uint64_t eight_columns_ending_with(const char* columns) {
    static_assert(Width >= 1 && Width <= sizeof(std::uint64_t));
    std::uint64_t word = 0;
    std::memcpy(&word, columns, Width);
    if constexpr (Width == sizeof(std::uint64_t)) {
        return word;
    } else {
        return word << (8 * (8 - Width)) | EIGHT_BLANKS >> (8 * Width);
    }
}

// Eight columns taken apart as a plain number: blanks, then a minus sign
// or none, then digits with at most one point among them (where points
// are allowed), nothing else. A plus sign is left to the general scan.
struct PlainNumber {
    bool negative = false;
    std::uint64_t digits = 0;  // the value of each column, 0 where no digit
    std::uint64_t point = 0;   // the high bit of the point's column, if any
};

[[gnu::always_inline]] inline std::optional<PlainNumber> plain_number(std::uint64_t columns,
                                                                      bool point_allowed) {
    if ((columns & HIGH_BITS) != 0) {
        return std::nullopt;
    }
    const std::uint64_t digits = digit_bytes(columns);
    const std::uint64_t point = point_allowed ? bytes_equal_to(columns, '.') : 0;
    // The other columns come first, as one run of blanks, the last of which
    // may be the minus sign.
    const std::uint64_t others = ((~(digits | point) & HIGH_BITS) >> 7) * 0xFF;
    const std::uint64_t not_blank = (columns ^ EIGHT_BLANKS) & others;
    const std::uint64_t minus = (others ^ (others >> 8)) & EVERY_BYTE * ('-' ^ ' ');
    if (digits == 0 || (others & (others + 1)) != 0 || (point & (point - 1)) != 0 ||
        (not_blank != 0 && not_blank != minus)) {
        return std::nullopt;
    }
    const std::uint64_t digit_columns = (digits >> 7) * 0xFF;
    return PlainNumber{.negative = not_blank != 0,
                       .digits = (columns & digit_columns) - (EIGHT_ZEROS & digit_columns),
                       .point = point};
}

// Eight columns of an Iw field that are a plain number: blanks, a minus
// sign or none, digits. Empty for any other, which the general scan takes, errors included.
[[gnu::always_inline]] inline std::optional<std::int64_t> plain_integer(std::uint64_t columns) {
    const auto number = plain_number(columns, false);
    if (!number) {
        return std::nullopt;
    }
    const auto magnitude = static_cast<std::int64_t>(value_of_eight_digits(number->digits));
    return number->negative ? -magnitude : magnitude;
}

// Eight columns of an Fw.d field that are a plain number: blanks, a minus
// sign or none, digits with at most one point among them. Empty for any other,
// which the general scan takes, errors included. Exact: at most eight
// digits are below 2^53, and a power of ten up to 10^8 is a real exactly.
[[gnu::always_inline]] inline std::optional<double> plain_fixed(std::uint64_t columns, int decimals) {
    const auto number = plain_number(columns, true);
    if (!number || decimals > MAX_EXACT_POWER_OF_TEN) {
        return std::nullopt;
    }
    std::uint64_t digits = number->digits;
    int after_point = decimals;
    if (number->point != 0) {
        // The point's column leaves the digits: those before it move up one.
        const std::uint64_t before = (number->point >> 7) - 1;
        digits = (digits & ~before) | (digits & before) << 8;
        after_point = 7 - std::countr_zero(number->point) / 8;
    }
    // Below 10^8: converted as a signed integer, which takes one instruction.
    const auto significand = static_cast<double>(static_cast<std::int64_t>(value_of_eight_digits(digits)));
    // Negated after, so that -0 is the negative zero the library gives.
    const double value = significand / EXACT_POWERS_OF_TEN[static_cast<std::size_t>(after_point)];
    return number->negative ? -value : value;
}

// ---- writing

// The bytes of a word in the opposite order: one instruction where the
// compiler names it (std::byteswap comes with C++23).
template <class Word>
constexpr Word reversed_bytes(Word word) {
#if defined(__GNUC__)
    if constexpr (sizeof word == 8) {
        return __builtin_bswap64(word);
    } else if constexpr (sizeof word == 4) {
        return __builtin_bswap32(word);
    } else if constexpr (sizeof word == 2) {
        return __builtin_bswap16(word);
    }
#endif
    Word reversed = 0;
    for (std::size_t i = 0; i < sizeof word; ++i) {
        reversed = static_cast<Word>(reversed << 8 | ((word >> (8 * i)) & 0xFF));
    }
    return reversed;
}

// The decimal digits of `value`, below 10^Count, zeros in front, as the
// characters of a word of Count bytes (1, 2, 4 or 8). Each split halves the
// digits of every lane: the high half is the quotient by a power of ten,
// found by a multiplication with a reciprocal that is exact for every
// number it gets (checked below), and the low half the remainder, which
// adding quotient * (2^lane bits - power) leaves. That puts the last digit
// in the lowest byte, so the bytes are turned round at the end.
template <int Count>
constexpr auto digit_characters(std::uint32_t value) {
    static_assert(Count == 1 || Count == 2 || Count == 4 || Count == 8);
    using Word =
        std::conditional_t<Count == 1, std::uint8_t,
                           std::conditional_t<Count == 2, std::uint16_t,
                                              std::conditional_t<Count == 4, std::uint32_t, std::uint64_t>>>;
    constexpr auto ZEROS = static_cast<Word>(EIGHT_ZEROS);
    if constexpr (Count == 1) {
        return static_cast<Word>(value | ZEROS);
    } else {
        // Unsigned arithmetic in at least 32 bits, cut to the word at the end.
        using Wide = std::conditional_t<Count == 8, std::uint64_t, std::uint32_t>;
        constexpr Wide LANES = Count == 8 ? 0x100000001 : 1;  // one per four digits
        Wide digits = value;
        if constexpr (Count == 8) {
            const Wide fours = value / 10000;
            digits += fours * ((Wide{1} << 32) - 10000);
        }
        if constexpr (Count >= 4) {
            const Wide hundreds = (digits * 10486 >> 20) & (LANES * 0x7F);
            digits += hundreds * ((1U << 16) - 100);
        }
        const Wide tens = (digits * 103 >> 10) & (LANES * 0x000F000F);
        digits += tens * ((1U << 8) - 10);
        return static_cast<Word>(reversed_bytes(static_cast<Word>(digits)) | ZEROS);
    }
}

// The reciprocals: x * 10486 >> 20 is x / 100 below 10^4, and x * 103 >> 10
// is x / 10 below 100.
static_assert([] {
    for (std::uint32_t x = 0; x < 10000; ++x) {
        if ((x * 10486 >> 20) != x / 100 || (x < 100 && (x * 103 >> 10) != x / 10)) {
            return false;
        }
    }
    return true;
}());

// The fewest digits of a word that hold `count`, up to eight.
constexpr int word_digits(std::size_t count) { return count <= 1 ? 1 : count <= 2 ? 2 : count <= 4 ? 4 : 8; }

// A word's bytes below the `count`th, 0 to 7.
constexpr std::uint64_t low_bytes(int count) { return (std::uint64_t{1} << (8 * count)) - 1; }

// The low `count` bytes of `word`, below 8, to `to`, the lowest first, as
// a copy of the word's memory would put them: a store of each power of two
// in `count`. A copy of part of the word itself would keep the word in
// memory, and the hardened build guards every frame that holds one.
inline void put_low_bytes(std::uint64_t word, char* to, std::size_t count) {
    if ((count & 4U) != 0) {
        const auto four = static_cast<std::uint32_t>(word);
        std::memcpy(to, &four, sizeof four);
        to += sizeof four;
        word >>= 32U;
    }
    if ((count & 2U) != 0) {
        const auto two = static_cast<std::uint16_t>(word);
        std::memcpy(to, &two, sizeof two);
        to += sizeof two;
        word >>= 16U;
    }
    if ((count & 1U) != 0) {
        *to = static_cast<char>(word);
    }
}

// The last `count` bytes of `word` to `to`, right-aligned: blanks first
// where count passes the word.
template <class Word>
void put_last_bytes(Word word, char* to, std::size_t count) {
    if (count >= sizeof word) {
        const std::size_t blanks = count - sizeof word;
        for (std::size_t i = 0; i < blanks; ++i) {
            to[i] = ' ';
        }
        std::memcpy(to + blanks, &word, sizeof word);
    } else if (count > 0) {
        put_low_bytes(std::uint64_t{word} >> (8 * (sizeof word - count)), to, count);
    }
}

// Exactly `Count` digits of `value`, below 10^Count, zeros in front, at `to`.
template <int Count>
void put_exact_digits(std::uint64_t value, char* to) {
    if constexpr (Count > 8) {
        constexpr std::uint64_t LAST_EIGHT = power_of_ten(8);
        put_exact_digits<Count - 8>(value / LAST_EIGHT, to);
        put_exact_digits<8>(value % LAST_EIGHT, to + Count - 8);
    } else if constexpr (Count > 0) {
        constexpr int WORD_DIGITS = word_digits(Count);
        const auto word = digit_characters<WORD_DIGITS>(static_cast<std::uint32_t>(value));
        put_last_bytes(word, to, Count);
    }
}

}  // namespace velkoran::digit_words
