// Conversion of single fields between items and their columns.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace velkoran {

// Output: each writes exactly out.size() characters, the field's width. A
// number that does not fit is written as asterisks over the whole field.
// `decimals` is 0 to RECORD_CAPACITY, as in every layout; a call outside
// that stops the program.
void render_integer(std::int64_t value, std::span<char> out);
void render_fixed(double value, int decimals, std::span<char> out);
// The same with the decimals fixed when the program compiles, as every
// layout has them; made for 0 to MAX_FIXED_DECIMALS.
inline constexpr int MAX_FIXED_DECIMALS = 9;
template <int Decimals>
void render_fixed(double value, std::span<char> out);
void render_text(std::string_view text, std::span<char> out);

// Input: `field` holds the field's columns that the record has (columns
// past the end of the record are blanks and need not be present). An empty
// optional is a conversion error. A numeric field is at most RECORD_CAPACITY
// columns, as in every layout; a longer one given to parse_fixed stops the
// program.
std::optional<std::int64_t> parse_integer(std::string_view field, std::int64_t min, std::int64_t max);
std::optional<double> parse_fixed(std::string_view field, int decimals);
// `field` is `width` columns, of which the missing ones are blanks.
void take_text(std::string_view field, std::size_t width, std::span<char> item);

// render_fixed and parse_fixed with every number converted by the standard
// library. The two above take this way wherever their own exact
// conversions do not reach, or the compiler lacks what those need; callable
// on their own, so that the tests hold this way to the same cases.
void render_fixed_by_library(double value, int decimals, std::span<char> out);
std::optional<double> parse_fixed_by_library(std::string_view field, int decimals);

}  // namespace velkoran
