// Conversion of single fields between items and their columns. Pure: a
// field is characters in, characters out, and a field that holds no value
// of its item says so in what it returns. What a failure means for a run is
// decided above.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "conversions/digit_words.h"
#include "conversions/exact_decimal.h"

namespace velkoran {

// The widest field the conversions take: no record of the system is wider.
inline constexpr std::size_t MAX_FIELD_WIDTH = 256;

// Output: each writes exactly out.size() characters, the field's width, at
// most MAX_FIELD_WIDTH. A number that does not fit is written as asterisks
// over the whole field. Each numeric one also comes with the width fixed
// when the program compiles, as every layout has it (a span of that
// extent): the same characters, written inline with every column known.
void render_integer(std::int64_t value, std::span<char> out);
template <std::size_t Width>
requires(Width != std::dynamic_extent) void render_integer(std::int64_t value, std::span<char, Width> out);
// Decimals fixed when the program compiles, as every layout has them; the
// conversions of our own take 0 to MAX_EXACT_DECIMALS.
template <int Decimals>
void render_fixed(double value, std::span<char> out);
template <int Decimals, std::size_t Width>
requires(Width != std::dynamic_extent) void render_fixed(double value, std::span<char, Width> out);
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

// The fields that nearly every measurement file has, taken from `Width`
// columns that are all present (at most eight) in one step: blanks, a
// minus sign or none, and digits, for a real with at most one point among
// them. Empty for every other field, which parse_integer or parse_fixed
// take, errors included; a plain integer of eight columns is in range of
// every item.
template <std::size_t Width>
[[gnu::always_inline]] inline std::optional<std::int64_t> parse_plain_integer(const char* columns) {
    return digit_words::plain_integer(digit_words::eight_columns_ending_with<Width>(columns));
}
template <std::size_t Width>
[[gnu::always_inline]] inline std::optional<double> parse_plain_fixed(const char* columns, int decimals) {
    return digit_words::plain_fixed(digit_words::eight_columns_ending_with<Width>(columns), decimals);
}

namespace field_writing {

inline void write_overflow_mark(std::span<char> out) { std::fill(out.begin(), out.end(), '*'); }

// Whether an Fw.d field of a value below 1 writes the 0 before its point,
// with `room` columns left in front of the point. The 0 is the first thing
// a narrow field gives up, but only for a digit after the point: a field
// needs one digit at least.
constexpr bool writes_zero_before_point(int decimals, std::ptrdiff_t room, bool negative) {
    return decimals == 0 || room > static_cast<std::ptrdiff_t>(negative);
}

// put_whole_number for a magnitude of any size, a digit pair at a time.
bool put_long_whole_number(std::uint64_t magnitude, bool negative, std::span<char> out);

// The digits of `magnitude` right-aligned in `out` after blanks, with a
// minus sign before them where `negative`; a magnitude of 0 shows its 0
// only where `zero_shown`. False where they do not fit, and nothing is
// written then. The digits are one word's, as wide as the field where it
// is known, and up to eight; the long way takes more.
template <std::size_t Extent>
[[gnu::always_inline]] inline bool put_whole_number(std::uint64_t magnitude, bool negative, bool zero_shown,
                                                    std::span<char, Extent> out) {
    using namespace digit_words;
    constexpr int DIGITS = word_digits(Extent);
    const std::size_t width = out.size();
    if (magnitude >= POWERS_OF_TEN[DIGITS]) {
        return width > DIGITS && put_long_whole_number(magnitude, negative, out);
    }
    const auto digits = digit_characters<DIGITS>(static_cast<std::uint32_t>(magnitude));
    using Word = decltype(digits);
    // The zeros in front of the first other digit; every one for 0.
    const int zeros = std::countr_zero(static_cast<Word>(digits ^ static_cast<Word>(EIGHT_ZEROS))) / 8;
    const int blanks = magnitude == 0 && !zero_shown ? DIGITS : std::min(zeros, DIGITS - 1);
    const std::size_t length = static_cast<std::size_t>(DIGITS - blanks) + (negative ? 1 : 0);
    if (length > width) {
        return false;
    }
    constexpr auto ZERO_TO_BLANK = static_cast<Word>(EVERY_BYTE * ('0' - ' '));
    const Word shown =
        blanks == DIGITS ? static_cast<Word>(EIGHT_BLANKS)
                         : static_cast<Word>(digits - (ZERO_TO_BLANK & static_cast<Word>(low_bytes(blanks))));
    put_last_bytes(shown, out.data(), width);
    if (negative) {
        out[width - length] = '-';
    }
    return true;
}

template <std::size_t Extent>
[[gnu::always_inline]] inline void write_integer(std::int64_t value, std::span<char, Extent> out) {
    // The magnitude as unsigned, where the most negative value has one too.
    const std::uint64_t magnitude =
        value < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    if (!put_whole_number(magnitude, value < 0, true, out)) {
        write_overflow_mark(out);
    }
}

// Fw.d of `scaled`, the value's digits without their point, below 10^8:
// all of them from one word, the last `Decimals` after the point. False
// where they do not fit, and nothing is written then.
template <int Decimals, std::size_t Extent>
[[gnu::always_inline]] inline bool put_scaled_in_one_word(std::uint32_t scaled, bool negative,
                                                          std::span<char, Extent> out) {
    using namespace digit_words;
    static_assert(Decimals >= 0 && Decimals < 8, "one digit of the word at least is before the point");
    constexpr int INTEGER_DIGITS = 8 - Decimals;
    const std::size_t room = out.size() - Decimals - 1;  // the columns before the point
    const std::uint64_t digits = digit_characters<8>(scaled);
    // The zeros in front of the integer part turn blank, all but its last,
    // which goes too where the field has no room for it.
    const int zeros = std::countr_zero(digits ^ EIGHT_ZEROS) / 8;
    const int blanks =
        zeros < INTEGER_DIGITS
            ? zeros
            : INTEGER_DIGITS -
                  (writes_zero_before_point(Decimals, static_cast<std::ptrdiff_t>(room), negative) ? 1 : 0);
    const std::size_t length = static_cast<std::size_t>(9 - blanks) + (negative ? 1 : 0);
    if (length > out.size()) {
        return false;
    }
    const std::uint64_t shown = digits - (EVERY_BYTE * ('0' - ' ') & low_bytes(blanks));
    if constexpr (Decimals == 0) {
        put_last_bytes(shown, out.data(), room);
    } else {
        // The integer part as a word's last bytes, after blanks.
        put_last_bytes(shown << (8 * Decimals) | EIGHT_BLANKS >> (8 * INTEGER_DIGITS), out.data(), room);
        const std::uint64_t decimals = shown >> (8 * INTEGER_DIGITS);
        digit_words::put_low_bytes(decimals, out.data() + room + 1, Decimals);
    }
    out[room] = '.';
    if (negative) {
        out[out.size() - length] = '-';
    }
    return true;
}

// Fw.d: the integer part in the columns before the point, then the point
// and exactly `Decimals` digits, all from the value scaled to an integer
// exactly; the library writes what that does not reach.
template <int Decimals, std::size_t Extent>
[[gnu::always_inline]] inline void write_fixed(double value, std::span<char, Extent> out) {
    static_assert(Decimals >= 0 && Decimals <= MAX_EXACT_DECIMALS);
    constexpr std::size_t COLUMNS_OF_DECIMALS = Decimals + 1;  // the point too
    if constexpr (Extent != std::dynamic_extent && Extent < COLUMNS_OF_DECIMALS) {
        write_overflow_mark(out);
    } else {
        // The common way first, where no optional needs to be looked into.
        std::uint64_t scaled = 0;
        if (!scaled_commonly(value, Decimals, scaled)) {
            const auto in_general = scaled_to_integer(value, Decimals);
            if (!in_general) {
                render_fixed_by_library(value, Decimals, out);
                return;
            }
            scaled = *in_general;
        }
        if (out.size() < COLUMNS_OF_DECIMALS) {
            write_overflow_mark(out);
            return;
        }
        // A value that rounds to zero is written without a minus sign.
        const bool negative = std::signbit(value) && scaled != 0;
        if constexpr (Decimals < 8) {
            if (scaled < digit_words::POWERS_OF_TEN[8]) {
                if (!put_scaled_in_one_word<Decimals>(static_cast<std::uint32_t>(scaled), negative, out)) {
                    write_overflow_mark(out);
                }
                return;
            }
        }
        constexpr std::uint64_t ONE = digit_words::POWERS_OF_TEN[Decimals];
        const std::uint64_t integer_part = scaled / ONE;
        const std::uint64_t decimals = scaled % ONE;
        constexpr std::size_t ROOM_EXTENT =
            Extent == std::dynamic_extent ? std::dynamic_extent : Extent - COLUMNS_OF_DECIMALS;
        const std::span<char, ROOM_EXTENT> room(out.data(), out.size() - COLUMNS_OF_DECIMALS);
        if (!put_whole_number(integer_part, negative,
                              writes_zero_before_point(Decimals, std::ssize(room), negative), room)) {
            write_overflow_mark(out);
            return;
        }
        out[room.size()] = '.';
        digit_words::put_exact_digits<Decimals>(decimals, out.data() + room.size() + 1);
    }
}

}  // namespace field_writing

template <std::size_t Width>
requires(Width != std::dynamic_extent) void render_integer(std::int64_t value, std::span<char, Width> out) {
    field_writing::write_integer(value, out);
}

// Flattened: everything it calls is inlined into each field's own copy,
// however many other callers those functions have, which would otherwise
// decide for them; the library's way alone stays a call.
template <int Decimals, std::size_t Width>
requires(Width != std::dynamic_extent)
    [[gnu::flatten]] void render_fixed(double value, std::span<char, Width> out) {
    if constexpr (Decimals <= MAX_EXACT_DECIMALS) {
        field_writing::write_fixed<Decimals>(value, out);
    } else {
        render_fixed_by_library(value, Decimals, out);
    }
}

}  // namespace velkoran
