// Character classes that the field notation and the field conversions share,
// of one column or of eight at once.
#pragma once

#include <cstdint>

namespace velkoran {

// Only the ASCII digits: std::isdigit would depend on the locale and take an int.
constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Eight columns looked at as one 64-bit word, the first column in its
// lowest byte; tests on them give the high bit of every byte for which
// the test holds, and no other bit.
inline constexpr std::uint64_t EVERY_BYTE = 0x0101010101010101U;
inline constexpr std::uint64_t HIGH_BITS = EVERY_BYTE * 0x80U;

// The bytes of `columns` that are `c`, whatever the other bytes hold.
constexpr std::uint64_t bytes_equal_to(std::uint64_t columns, char c) {
    const std::uint64_t differ = columns ^ (EVERY_BYTE * static_cast<unsigned char>(c));
    // A byte's low seven bits plus 0x7F reach its high bit unless all are
    // 0, and never carry into the next byte.
    return ~(((differ & ~HIGH_BITS) + ~HIGH_BITS) | differ) & HIGH_BITS;
}

}  // namespace velkoran
