// Conversion of single fields between items and their columns. Pure: a
// field is characters in, characters out, and a field that holds no value
// of its item says so in what it returns. What a failure means for a run is
// decided above.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "conversions/exact_decimal.h"

namespace velkoran {

// The widest field the conversions take: no record of the system is wider.
inline constexpr std::size_t MAX_FIELD_WIDTH = 256;

// Output: each writes exactly out.size() characters, the field's width, at
// most MAX_FIELD_WIDTH. A number that does not fit is written as asterisks
// over the whole field.
void render_integer(std::int64_t value, std::span<char> out);
// Decimals fixed when the program compiles, as every layout has them; the
// conversions of our own take 0 to MAX_EXACT_DECIMALS.
template <int Decimals>
void render_fixed(double value, std::span<char> out);
// Any count of decimals, 0 to MAX_FIELD_WIDTH, by the standard library; a
// call outside that stops the program.
void render_fixed_by_library(double value, int decimals, std::span<char> out);
void render_text(std::string_view text, std::span<char> out);

// Why an input field holds no value of its item.
enum class FieldFault : std::uint8_t {
    None,
    UnexpectedCharacter,  // a character that no number has there
    MissingDigits,        // a sign, a point or an exponent without digits
    OutOfRange,           // a number, but none that the item can hold
};

// A field's value, or why it has none and where: `at` is the place within
// the field of the character that is wrong (UnexpectedCharacter), of the
// sign, point or exponent letter that lacks its digits (MissingDigits), or
// of the number's first character (OutOfRange).
template <class T>
struct Parsed {
    T value{};
    FieldFault fault = FieldFault::None;
    std::uint16_t at = 0;

    [[nodiscard]] constexpr bool ok() const { return fault == FieldFault::None; }
};

// Input: `field` holds the field's columns that the record has (columns
// past the end of the record are blanks and need not be present), at most
// MAX_FIELD_WIDTH; a longer one stops the program.
Parsed<std::int64_t> parse_integer(std::string_view field, std::int64_t min, std::int64_t max);
Parsed<double> parse_fixed(std::string_view field, int decimals);
// parse_fixed with every number converted by the standard library: the way
// parse_fixed takes wherever its own exact conversions do not reach, or the
// compiler lacks what those need; callable on its own, so that the tests
// hold this way to the same cases.
Parsed<double> parse_fixed_by_library(std::string_view field, int decimals);
// `field` is `width` columns, of which the missing ones are blanks.
void take_text(std::string_view field, std::size_t width, std::span<char> item);

}  // namespace velkoran
