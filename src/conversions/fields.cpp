#include "conversions/fields.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <string_view>
#include <utility>

#include "conversions/characters.h"
#include "conversions/exact_decimal.h"

namespace velkoran {
namespace {

// A broken precondition is a fault of the program, never of its data: no
// layout can give one, so the program stops where it happens.
void expects(bool holds) {
    if (!holds) {
        std::abort();
    }
}

using field_writing::write_overflow_mark;
using field_writing::writes_zero_before_point;

void write_right_justified(std::string_view text, std::span<char> out) {
    if (text.size() > out.size()) {
        write_overflow_mark(out);
        return;
    }
    // One pass: a field is a few columns, fewer than a library call costs.
    const std::size_t blanks = out.size() - text.size();
    for (std::size_t column = 0; column < out.size(); ++column) {
        out[column] = column < blanks ? ' ' : text[column - blanks];
    }
}

// "00" to "99": a division by 100 gives two digits.
constexpr std::array<char, 200> DIGIT_PAIRS = [] {
    std::array<char, 200> pairs{};
    for (std::size_t i = 0; i < 100; ++i) {
        pairs[2 * i] = static_cast<char>('0' + i / 10);
        pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
    return pairs;
}();

// Puts two digits, below 100, right before `next`.
template <class Unsigned>
char* put_pair_before(char* next, Unsigned pair) {
    next -= 2;
    std::memcpy(next, &DIGIT_PAIRS[2 * pair], 2);
    return next;
}

// The digits of `value` written right before `next`; zero is one digit.
// Returns where they begin, or nullptr where they would pass `first`, the
// start of the field.
char* put_digits_before(char* next, std::uint64_t value, const char* first) {
    while (value >= 100) {
        if (next - first < 2) {
            return nullptr;
        }
        next = put_pair_before(next, value % 100);
        value /= 100;
    }
    const std::ptrdiff_t width = value >= 10 ? 2 : 1;
    if (next - first < width) {
        return nullptr;
    }
    if (width == 2) {
        return put_pair_before(next, value);
    }
    *--next = static_cast<char>('0' + value);
    return next;
}

// An Fw.d field from the text of the rounded value, [-]digits.decimals,
// which lies in writable memory.
void write_fixed_text(char* first, char* last, int decimals, std::span<char> out) {
    const bool negative = *first == '-';
    char* zero = negative ? first + 1 : first;
    const auto room = static_cast<std::ptrdiff_t>(out.size()) - decimals - 1;
    if (zero[0] == '0' && zero[1] == '.' && !writes_zero_before_point(decimals, room, negative)) {
        *zero = *first;  // a minus sign moves onto the zero; a zero stays
        ++first;
    }
    write_right_justified({first, last}, out);
}

bool is_exponent_letter(char c) {
    return c == 'E' || c == 'e' || c == 'D' || c == 'd' || c == 'Q' || c == 'q';
}

bool is_sign(char c) { return c == '+' || c == '-'; }

bool is_leading_space(char c) {
    if (c == ' ') {
        return true;  // nearly always the one, so tested alone first
    }
    return c >= '\t' && c <= '\r';
}

// Far beyond any 64-bit real already; saturating keeps it an int.
constexpr int EXPONENT_LIMIT = 100000;
// Up to 19 digits, whatever they are, a 64-bit integer holds.
constexpr int MAX_SIGNIFICAND_DIGITS = 19;

// An `Fw.d` input field, taken apart.
struct RealField {
    bool negative = false;
    std::size_t first = 0;  // where the number starts: its sign or first digit
    // The digits of the mantissa as one integer, without its point; only
    // where there are at most MAX_SIGNIFICAND_DIGITS of them (it wraps
    // around beyond, and the library reads the digits instead).
    std::uint64_t significand = 0;
    int digit_count = 0;
    int digits_before_point = -1;  // -1: no point
    std::size_t mantissa_end = 0;  // where the exponent starts
    int exponent = 0;              // as written, its sign included

    // The power of ten that the significand is multiplied by. Without a
    // point the last `decimals` digits are the decimals.
    [[nodiscard]] int decimal_exponent(int decimals) const {
        return exponent - (digits_before_point >= 0 ? digit_count - digits_before_point : decimals);
    }
};

template <class T>
Parsed<T> failed(FieldFault fault, std::size_t at) {
    return {.fault = fault, .at = static_cast<std::uint16_t>(at)};
}

// The exponent, which starts at `i` right after the mantissa.
Parsed<int> scan_exponent(std::string_view field, std::size_t i) {
    const std::size_t start = i;
    bool negative = false;
    if (is_exponent_letter(field[i])) {
        ++i;
        while (i < field.size() && field[i] == ' ') {
            ++i;
        }
        if (i < field.size() && is_sign(field[i])) {
            negative = field[i] == '-';
            ++i;
        }
    } else if (is_sign(field[i])) {
        // 1.5+2 is 1.5E+2: a sign right after the digits opens the exponent.
        negative = field[i] == '-';
        ++i;
    } else {
        return failed<int>(FieldFault::UnexpectedCharacter, i);
    }
    int magnitude = 0;
    bool has_digits = false;
    for (; i < field.size(); ++i) {
        const char c = field[i];
        if (is_digit(c)) {
            has_digits = true;
            magnitude = std::min(magnitude * 10 + (c - '0'), EXPONENT_LIMIT);
        } else if (c != ' ') {
            return failed<int>(FieldFault::UnexpectedCharacter, i);
        }
    }
    if (!has_digits) {
        return failed<int>(FieldFault::MissingDigits, start);
    }
    return {.value = negative ? -magnitude : magnitude};
}

enum class RealScan { Blank, Number, NoNumber };

struct Scanned {
    RealScan kind = RealScan::Number;
    FieldFault fault = FieldFault::None;  // of NoNumber
    std::size_t at = 0;
};

// Blanks after the first character that is not a leading space are
// ignored wherever they stand.
Scanned scan_real_field(std::string_view field, RealField& f) {
    std::size_t i = 0;
    while (i < field.size() && is_leading_space(field[i])) {
        ++i;
    }
    if (i == field.size()) {
        return {.kind = RealScan::Blank};
    }
    f.first = i;
    if (is_sign(field[i])) {
        f.negative = field[i] == '-';
        ++i;
    }
    // Locals rather than members of `f`: a field's characters may alias
    // those, and the compiler would reread them after every character.
    std::uint64_t significand = 0;
    int digit_count = 0;
    int digits_before_point = -1;
    for (; i < field.size(); ++i) {
        const char c = field[i];
        // Unsigned, so that a character below '0' is a large number too.
        const unsigned digit = static_cast<unsigned char>(c) - unsigned{'0'};
        if (digit <= 9) {
            significand = significand * 10 + digit;
            ++digit_count;
        } else if (c == '.' && digits_before_point < 0) {
            digits_before_point = digit_count;
        } else if (c != ' ') {
            break;
        }
    }
    f.significand = significand;
    f.digit_count = digit_count;
    f.digits_before_point = digits_before_point;
    f.mantissa_end = i;
    // A sign, a point or an exponent is no number without a digit.
    if (digit_count == 0) {
        return i < field.size() ? Scanned{RealScan::NoNumber, FieldFault::UnexpectedCharacter, i}
                                : Scanned{RealScan::NoNumber, FieldFault::MissingDigits, f.first};
    }
    if (i < field.size()) {
        const Parsed<int> exponent = scan_exponent(field, i);
        if (!exponent.ok()) {
            return {RealScan::NoNumber, exponent.fault, exponent.at};
        }
        f.exponent = exponent.value;
    }
    return {};
}

// The field's number converted by the library from its digits and its
// decimal exponent. `f` is a copy, so that the common way, which never
// comes here, can keep it in registers.
Parsed<double> real_by_library(std::string_view field, RealField f, int exponent) {
    // The sign, each digit of the mantissa (no more than the field's
    // columns), 'e' and the exponent.
    std::array<char, 1 + MAX_FIELD_WIDTH + 1 + std::numeric_limits<int>::digits10 + 2> text;
    char* end = text.data();
    if (f.negative) {
        *end++ = '-';
    }
    char* const digits = end;
    for (std::size_t i = 0; i < f.mantissa_end; ++i) {
        if (is_digit(field[i])) {
            *end++ = field[i];
        }
    }
    const std::string_view written_digits(digits, static_cast<std::size_t>(end - digits));
    *end++ = 'e';
    const auto exponent_text = std::to_chars(end, text.data() + text.size(), exponent);
    expects(exponent_text.ec == std::errc{});
    end = exponent_text.ptr;

    double value = 0.0;
    const auto result = std::from_chars(text.data(), end, value);
    if (result.ec == std::errc::result_out_of_range) {
        // Below the smallest subnormal is zero; above the largest real, an
        // error. Zero is never out of range, so a digit is not 0.
        const std::size_t first_significant = written_digits.find_first_not_of('0');
        expects(first_significant != std::string_view::npos);
        const auto significant = static_cast<int>(written_digits.size() - first_significant);
        if (exponent + significant - 1 >= 0) {
            return failed<double>(FieldFault::OutOfRange, f.first);
        }
        return {.value = f.negative ? -0.0 : 0.0};
    }
    expects(result.ec == std::errc{} && result.ptr == end);
    return {.value = value};
}

enum class Conversion { OwnWhereExact, LibraryOnly };

// One function for both ways, so that the scan is compiled into it.
// Kept out of parse_fixed, which the plain fields leave early: its frame is
// large, and they need none of it.
[[gnu::noinline]] Parsed<double> parse_real(std::string_view field, int decimals, Conversion conversion) {
    expects(field.size() <= MAX_FIELD_WIDTH);
    RealField f;
    const Scanned scanned = scan_real_field(field, f);
    switch (scanned.kind) {
    case RealScan::Blank:
        return {.value = 0.0};
    case RealScan::NoNumber:
        return failed<double>(scanned.fault, scanned.at);
    case RealScan::Number:
        break;
    }
    const int exponent = f.decimal_exponent(decimals);
    if (conversion == Conversion::OwnWhereExact && f.digit_count <= MAX_SIGNIFICAND_DIGITS) {
        if (const auto exact = exact_decimal_to_real(f.significand, exponent)) {
            // Negated after, so that -0 is the negative zero the library gives.
            return {.value = f.negative ? -*exact : *exact};
        }
    }
    return real_by_library(field, f, exponent);
}

}  // namespace

bool field_writing::put_long_whole_number(std::uint64_t magnitude, bool negative, std::span<char> out) {
    char* const first = out.data();
    char* next = put_digits_before(first + out.size(), magnitude, first);
    if (next == nullptr || (negative && next == first)) {
        return false;
    }
    if (negative) {
        *--next = '-';
    }
    std::fill(first, next, ' ');
    return true;
}

void render_integer(std::int64_t value, std::span<char> out) { field_writing::write_integer(value, out); }

template <int Decimals>
void render_fixed(double value, std::span<char> out) {
    field_writing::write_fixed<Decimals>(value, out);
}

template void render_fixed<0>(double value, std::span<char> out);
template void render_fixed<1>(double value, std::span<char> out);
template void render_fixed<2>(double value, std::span<char> out);
template void render_fixed<3>(double value, std::span<char> out);
template void render_fixed<4>(double value, std::span<char> out);
template void render_fixed<5>(double value, std::span<char> out);
template void render_fixed<6>(double value, std::span<char> out);
template void render_fixed<7>(double value, std::span<char> out);
template void render_fixed<8>(double value, std::span<char> out);
template void render_fixed<9>(double value, std::span<char> out);

// Never inlined: the fields that call it nearly never do, and its buffer
// would give each of them a frame to guard.
[[gnu::noinline]] void render_fixed_by_library(double value, int decimals, std::span<char> out) {
    expects(decimals >= 0 && static_cast<std::size_t>(decimals) <= MAX_FIELD_WIDTH);
    if (!std::isfinite(value)) {
        write_overflow_mark(out);
        return;
    }
    // Room for a sign, the 309 integer digits of the largest double, a point
    // and the decimals, and for the point that to_chars leaves out when there
    // are no decimals; not zeroed, as only what to_chars writes is read.
    constexpr std::size_t MAX_INTEGER_DIGITS = std::numeric_limits<double>::max_exponent10 + 1;
    std::array<char, 1 + MAX_INTEGER_DIGITS + 1 + MAX_FIELD_WIDTH + 1> buffer;
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size() - 1, value,
                                      std::chars_format::fixed, decimals);
    expects(result.ec == std::errc{});
    char* end = result.ptr;
    if (decimals == 0) {
        *end++ = '.';
    }
    char* first = buffer.data();
    // A value that rounds to zero is written without a minus sign.
    if (*first == '-' && std::string_view(first, end).find_first_not_of("-0.") == std::string_view::npos) {
        ++first;
    }
    write_fixed_text(first, end, decimals, out);
}

void render_text(std::string_view text, std::span<char> out) {
    if (out.size() >= text.size()) {
        const auto blanks = static_cast<std::ptrdiff_t>(out.size() - text.size());
        std::fill(out.begin(), out.begin() + blanks, ' ');
        std::copy(text.begin(), text.end(), out.begin() + blanks);
    } else {
        std::copy_n(text.begin(), out.size(), out.begin());
    }
}

Parsed<std::int64_t> parse_integer(std::string_view field, std::int64_t min, std::int64_t max) {
    expects(field.size() <= MAX_FIELD_WIDTH);
    // Past 2^63 no 64-bit integer is in range: the magnitude stops there.
    constexpr std::uint64_t LIMIT = std::uint64_t{1} << 63;
    std::size_t first = field.size();  // where the number starts
    bool negative = false;
    bool has_digits = false;
    std::uint64_t magnitude = 0;
    for (std::size_t i = 0; i < field.size(); ++i) {
        const char c = field[i];
        if (c == ' ') {
            continue;
        }
        const bool blank_so_far = first == field.size();
        first = std::min(first, i);
        // Unsigned, so that a character below '0' is a large number too.
        if (const auto digit = static_cast<std::uint64_t>(static_cast<unsigned char>(c)) - '0'; digit <= 9) {
            // magnitude * 10 + digit would pass LIMIT: a comparison, no division.
            if (magnitude >= LIMIT / 10 && (magnitude > LIMIT / 10 || digit > LIMIT % 10)) {
                return failed<std::int64_t>(FieldFault::OutOfRange, first);
            }
            magnitude = magnitude * 10 + digit;
            has_digits = true;
        } else if (is_sign(c) && blank_so_far) {
            negative = c == '-';
        } else {
            return failed<std::int64_t>(FieldFault::UnexpectedCharacter, i);
        }
    }
    if (first == field.size()) {
        return {.value = 0};
    }
    if (!has_digits) {
        return failed<std::int64_t>(FieldFault::MissingDigits, first);  // a sign alone is no number
    }
    if (!negative && magnitude == LIMIT) {
        return failed<std::int64_t>(FieldFault::OutOfRange, first);
    }
    // Two's complement wraps 2^63 to the most negative value, as it must.
    const auto value = static_cast<std::int64_t>(negative ? std::uint64_t{0} - magnitude : magnitude);
    if (value < min || value > max) {
        return failed<std::int64_t>(FieldFault::OutOfRange, first);
    }
    return {.value = value};
}

Parsed<double> parse_fixed(std::string_view field, int decimals) {
    if (field.size() == sizeof(std::uint64_t)) {
        if (const auto plain = parse_plain_fixed<sizeof(std::uint64_t)>(field.data(), decimals)) {
            return {.value = *plain};
        }
    }
    return parse_real(field, decimals, Conversion::OwnWhereExact);
}

Parsed<double> parse_fixed_by_library(std::string_view field, int decimals) {
    return parse_real(field, decimals, Conversion::LibraryOnly);
}

void take_text(std::string_view field, std::size_t width, std::span<char> item) {
    // The item takes the field's last columns (blanks past the record's
    // end), then blanks where it is longer than the field.
    const std::size_t length = item.size();
    const std::size_t first = width >= length ? width - length : 0;
    const std::size_t taken = std::min(width, length);
    const std::size_t present = first < field.size() ? std::min(taken, field.size() - first) : 0;
    // Guarded: an empty item or field may have no storage at all.
    if (present > 0) {
        std::memcpy(item.data(), field.data() + first, present);
    }
    if (length > present) {
        std::memset(item.data() + present, ' ', length - present);
    }
}

}  // namespace velkoran
