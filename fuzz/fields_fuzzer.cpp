// Output fields of any value in every width the program writes, and in
// widths and decimal counts beyond them. Besides crashes, it checks what a
// field must be: exactly w characters, asterisks exactly when the value does
// not fit, and read back through the input conversion, the value itself
// (rounded to the field's decimals).
//
// It also holds the conversions of our own to the standard library: every
// Fw.d field written is the one that std::to_chars's digits make, character
// for character, and every Fw.d or Iw field read (the input as text, fields
// composed from its bytes by the input rules, every field written) gives
// the bits that std::from_chars gives for its number, or is rejected where
// it holds no number. The reals written include exact ties of d decimals and
// values just below a carry, each moved by a few ulps.
#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "conversions/fields.h"
#include "store/records.h"
#include "support/fields.h"

namespace velkoran {
namespace {

using test_support::render_fixed_with;
using test_support::value_of;

// Names the field that breaks a rule, then stops the fuzzer on it.
template <class Describe>
void require(bool holds, std::string_view field, Describe describe) {
    if (!holds) {
        std::fprintf(stderr, "broken rule for %s: |%.*s|\n", describe().c_str(),
                     static_cast<int>(field.size()), field.data());
        std::abort();
    }
}

bool all_asterisks(std::string_view field) { return field.find_first_not_of('*') == std::string_view::npos; }

// The value with d decimals as the C library prints it, with the sign of a
// value that rounds to zero dropped: a second opinion on every digit.
std::string printed(double value, int decimals) {
    std::array<char, 400 + MAX_FIELD_WIDTH> text{};
    const int length = std::snprintf(text.data(), text.size(), "%.*f", decimals, value);
    std::string result(text.data(), static_cast<std::size_t>(length));
    if (result.starts_with('-') && result.find_first_not_of("-0.") == std::string::npos) {
        result.erase(0, 1);
    }
    return result;
}

// Whether Fw.d has room: the point is always shown, and the 0 before it may
// go only where a digit after it remains.
bool fixed_fits(double value, int width, int decimals) {
    if (!std::isfinite(value)) {
        return false;
    }
    std::string text = printed(value, decimals);
    if (decimals == 0) {
        text += '.';
    }
    const std::size_t sign = text.starts_with('-') ? 1 : 0;
    const bool zero_may_go = decimals > 0 && text.compare(sign, 2, "0.") == 0;
    const auto w = static_cast<std::size_t>(width);
    return text.size() <= w || (zero_may_go && text.size() - 1 <= w);
}

// Blanks, then the characters of the number, and nothing after them.
bool right_justified(std::string_view field) {
    const std::size_t first = field.find_first_not_of(' ');
    return first != std::string_view::npos && field.find(' ', first) == std::string_view::npos;
}

// Fw.d of a value as the library's digits make it, by the field's rules:
// a point also after no decimals, no minus sign on a value that rounds to
// zero, the 0 before the point given up only where that makes the field
// fit and a decimal remains, asterisks where it does not fit.
std::string library_fixed_field(double value, int width, int decimals) {
    const auto w = static_cast<std::size_t>(width);
    if (!std::isfinite(value)) {
        return std::string(w, '*');
    }
    std::array<char, 400 + MAX_FIELD_WIDTH> buffer;
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::fixed, decimals);
    std::string text(buffer.data(), result.ptr);
    if (decimals == 0) {
        text += '.';
    }
    if (text.starts_with('-') && text.find_first_not_of("-0.") == std::string::npos) {
        text.erase(0, 1);
    }
    const std::size_t sign = text.starts_with('-') ? 1 : 0;
    if (text.size() > w && decimals > 0 && text.compare(sign, 2, "0.") == 0) {
        text.erase(sign, 1);
    }
    if (text.size() > w) {
        return std::string(w, '*');
    }
    return std::string(w - text.size(), ' ') + text;
}

bool is_leading_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }
bool is_sign(char c) { return c == '+' || c == '-'; }

// What an Fw.d input field holds, found apart from the product's code: the
// field rebuilt as a text that std::from_chars reads (the point put where
// the decimals rule puts it, the exponent's letter or bare sign made an
// 'e'), and where that is out of range, strtod tells zero from too big.
std::optional<double> reference_fixed(std::string_view field, int decimals) {
    std::size_t i = 0;
    while (i < field.size() && is_leading_space(field[i])) {
        ++i;
    }
    std::string s;
    for (; i < field.size(); ++i) {
        if (field[i] != ' ') {
            s += field[i];
        }
    }
    if (s.empty()) {
        return 0.0;
    }
    std::size_t p = 0;
    const bool negative = s[0] == '-';
    if (is_sign(s[0])) {
        ++p;
    }
    std::string before;
    std::string after;
    bool point = false;
    for (; p < s.size(); ++p) {
        if (is_ascii_digit(s[p])) {
            (point ? after : before) += s[p];
        } else if (s[p] == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (before.empty() && after.empty()) {
        return std::nullopt;
    }
    std::string exponent;
    if (p < s.size()) {
        if (std::string_view("EeDdQq").find(s[p]) != std::string_view::npos) {
            ++p;
            if (p < s.size() && is_sign(s[p])) {
                exponent += s[p++];
            }
        } else if (is_sign(s[p])) {
            exponent += s[p++];
        } else {
            return std::nullopt;
        }
        const std::size_t digits = p;
        while (p < s.size() && is_ascii_digit(s[p])) {
            exponent += s[p++];
        }
        if (p == digits || p != s.size()) {
            return std::nullopt;
        }
    }
    if (!point) {
        const auto d = static_cast<std::size_t>(decimals);
        before.insert(0, d > before.size() ? d - before.size() : 0, '0');
        after = before.substr(before.size() - d);
        before.erase(before.size() - d);
    }
    const std::string text = (negative ? "-" : "") + (before.empty() ? "0" : before) +
                             (after.empty() ? "" : "." + after) + (exponent.empty() ? "" : "e" + exponent);
    double value = 0.0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ptr != text.data() + text.size()) {
        std::fprintf(stderr, "the reference made a text the library does not take: %s\n", text.c_str());
        std::abort();
    }
    if (result.ec == std::errc::result_out_of_range) {
        if (std::isinf(std::strtod(text.c_str(), nullptr))) {
            return std::nullopt;
        }
        return negative ? -0.0 : 0.0;
    }
    return value;
}

// What an Iw input field holds, found apart from the product's code.
std::optional<std::int64_t> reference_integer(std::string_view field, std::int64_t min, std::int64_t max) {
    std::string s;
    for (const char c : field) {
        if (c != ' ') {
            s += c;
        }
    }
    if (s.empty()) {
        return 0;
    }
    const std::size_t digits = is_sign(s[0]) ? 1 : 0;
    if (digits == s.size() ||
        !std::all_of(s.begin() + static_cast<std::ptrdiff_t>(digits), s.end(), is_ascii_digit)) {
        return std::nullopt;
    }
    const std::string text = (s[0] == '-' ? "-" : "") + s.substr(digits);
    std::int64_t value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc{} || value < min || value > max) {
        return std::nullopt;
    }
    return value;
}

bool same_bits(std::optional<double> a, std::optional<double> b) {
    return a.has_value() == b.has_value() &&
           (!a || std::bit_cast<std::uint64_t>(*a) == std::bit_cast<std::uint64_t>(*b));
}

std::string shown(std::optional<double> value) { return value ? printed(*value, 17) : "no number"; }

// A field that holds no number says where: at a character that cannot
// stand there (no blank), at the sign, point or exponent letter that lacks
// its digits, or at the first character of a number out of range.
template <class T>
void check_fault(std::string_view field, const Parsed<T>& parsed) {
    if (parsed.ok()) {
        return;
    }
    const auto where = [&] {
        return "the fault " + std::to_string(static_cast<int>(parsed.fault)) + " at " +
               std::to_string(parsed.at);
    };
    require(parsed.at < field.size(), field, where);
    const char c = field[parsed.at];
    switch (parsed.fault) {
    case FieldFault::UnexpectedCharacter:
        require(c != ' ', field, where);
        break;
    case FieldFault::MissingDigits:
        require(is_sign(c) || c == '.' || std::string_view("EeDdQq").find(c) != std::string_view::npos, field,
                where);
        break;
    default:
        require(parsed.fault == FieldFault::OutOfRange && (is_sign(c) || is_ascii_digit(c) || c == '.'),
                field, where);
    }
}

// Both ways of reading reals give the reference's bits for the field.
void check_read_fixed(std::string_view field, int decimals) {
    const std::optional<double> expected = reference_fixed(field, decimals);
    for (const auto parse : {parse_fixed, parse_fixed_by_library}) {
        const Parsed<double> parsed = parse(field, decimals);
        const std::optional<double> value = value_of(parsed);
        require(same_bits(value, expected), field, [&] {
            return "F input with " + std::to_string(decimals) + " decimals, read as " + shown(value) +
                   " instead of " + shown(expected);
        });
        check_fault(field, parsed);
    }
}

void check_read_integer(std::string_view field) {
    struct Range {
        std::int64_t min;
        std::int64_t max;
    };
    constexpr std::array<Range, 2> RANGES{{
        {std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()},
        {std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max()},
    }};
    for (const Range& range : RANGES) {
        const Parsed<std::int64_t> parsed = parse_integer(field, range.min, range.max);
        require(value_of(parsed) == reference_integer(field, range.min, range.max), field, [&] {
            return "I input in " + std::to_string(range.min) + " to " + std::to_string(range.max);
        });
        check_fault(field, parsed);
    }
}

// A numeric field that is neither empty nor blank holds digits: without
// them, a sign, a point or an exponent is no number.
void check_without_digits(std::string_view field, int decimals) {
    std::string left;
    for (const char c : field) {
        if (!is_ascii_digit(c)) {
            left += c;
        }
    }
    const bool blank = left.find_first_not_of(' ') == std::string::npos;
    const bool leading_spaces_only = std::all_of(left.begin(), left.end(), is_leading_space);
    const auto rule = [&] { return "the field without its digits, |" + left + "|"; };
    require(leading_spaces_only || !parse_fixed(left, decimals).ok(), left, rule);
    require(blank || !parse_integer(left, std::numeric_limits<std::int64_t>::min(),
                                    std::numeric_limits<std::int64_t>::max())
                          .ok(),
            left, rule);
}

std::uint64_t reals_checked = 0;

// Told when the fuzzer ends, so that a long run can state how many reals
// went through the properties.
struct Tally {
    ~Tally() {
        std::fprintf(stderr, "fields_fuzzer: %llu reals written and read back\n",
                     static_cast<unsigned long long>(reals_checked));
    }
} tally;

void check_fixed(double value, int width, int decimals) {
    // Exactly w characters of memory: a write past them is a sanitizer report.
    std::vector<char> out(static_cast<std::size_t>(width));
    render_fixed_with(value, decimals, out);
    const std::string_view field(out.data(), out.size());
    const auto format = [&] {
        return "F" + std::to_string(width) + "." + std::to_string(decimals) + " of " +
               printed(value, std::max(decimals, 17));
    };
    const bool fits = fixed_fits(value, width, decimals);
    require(all_asterisks(field) != fits, field, format);
    if (fits) {
        require(right_justified(field), field, format);
        const std::optional<double> back = value_of(parse_fixed(field, decimals));
        require(back.has_value() && printed(*back, decimals) == printed(value, decimals), field, format);
    }
    // The library's digits, character for character, both ways.
    require(field == library_fixed_field(value, width, decimals), field, format);
    std::vector<char> by_library(out.size());
    render_fixed_by_library(value, decimals, by_library);
    require(std::equal(by_library.begin(), by_library.end(), out.begin()), field, format);
    check_read_fixed(field, decimals);
}

void check_integer(std::int64_t value, int width) {
    std::vector<char> out(static_cast<std::size_t>(width));
    render_integer(value, out);
    const std::string_view field(out.data(), out.size());
    const auto format = [&] { return "I" + std::to_string(width) + " of " + std::to_string(value); };
    const bool fits = std::to_string(value).size() <= out.size();
    require(all_asterisks(field) != fits, field, format);
    if (fits) {
        require(right_justified(field), field, format);
        require(value_of(parse_integer(field, std::numeric_limits<std::int64_t>::min(),
                                       std::numeric_limits<std::int64_t>::max())) == value,
                field, format);
    }
    check_read_integer(field);
}

// Aw of a text of length L: right-justified when w >= L, cut to its first w
// characters otherwise; and read back with Aw, the text itself.
void check_text(std::string_view text, std::size_t width) {
    std::vector<char> out(width);
    render_text(text, out);
    const std::string_view field(out.data(), out.size());
    std::string expected(width, ' ');
    if (width >= text.size()) {
        expected.replace(width - text.size(), text.size(), text);
    } else {
        expected = text.substr(0, width);
    }
    const auto format = [&] { return "A" + std::to_string(width) + " of |" + std::string(text) + "|"; };
    require(field == expected, field, format);

    std::vector<char> item(text.size());
    take_text(field, width, item);
    std::string back(text.substr(0, std::min(width, text.size())));
    back.resize(text.size(), ' ');
    require(std::string_view(item.data(), item.size()) == back, field, format);
}

// Blanks inside a number are ignored: a field with one more after its first
// character reads exactly as it stands, whichever way each is read.
void check_blank_inside(std::string_view field, int decimals) {
    const std::size_t first = field.find_first_not_of(" \t\n\v\f\r");
    if (first == std::string_view::npos) {
        return;
    }
    std::string spread(field);
    spread.insert(first + 1, " ");
    const std::optional<double> as_is = value_of(parse_fixed(field, decimals));
    const std::optional<double> spaced = value_of(parse_fixed(spread, decimals));
    const bool same =
        as_is.has_value() == spaced.has_value() &&
        (!as_is || std::bit_cast<std::uint64_t>(*as_is) == std::bit_cast<std::uint64_t>(*spaced));
    require(same, field, [&] { return "F input with a blank inside, |" + spread + "|"; });
}

// The plain fields that the program takes in one step, a field of up to
// eight columns: where they answer, the reference's number.
template <std::size_t Width>
void check_plain(std::string_view text, int decimals) {
    if (text.size() < Width) {
        return;
    }
    const std::string_view field = text.substr(0, Width);
    constexpr auto ANY = std::numeric_limits<std::int64_t>::max();
    if (const auto real = parse_plain_fixed<Width>(field.data(), decimals)) {
        require(same_bits(real, reference_fixed(field, decimals)), field,
                [&] { return "plain F input with " + std::to_string(decimals) + " decimals"; });
    }
    if (const auto integer = parse_plain_integer<Width>(field.data())) {
        require(integer == reference_integer(field, -ANY - 1, ANY), field,
                [] { return std::string("plain I input"); });
    }
}

// Any text as an Fw.d and an Iw field, with and without its digits.
void check_read(std::string_view field, int decimals) {
    // The plain fields of the program's reads, each width of them.
    for_each_element(INPUT_LAYOUTS{}, [&]<Element E>() {
        if constexpr ((E.kind == ElementKind::Real || E.kind == ElementKind::Integer) &&
                      E.width <= sizeof(std::uint64_t)) {
            check_plain<E.width>(field, decimals);
        }
    });
    check_read_fixed(field, decimals);
    check_read_integer(field);
    check_without_digits(field, decimals);
}

// The program's fields with their widths known when it compiles, as its
// layouts write them: the same characters as with the width known only
// when it runs, which check_fixed and check_integer hold to the library.
template <int Decimals, std::size_t Width>
void check_known_width(double value) {
    std::array<char, Width> known;
    render_fixed<Decimals>(value, std::span<char, Width>(known));
    std::array<char, Width> any;
    render_fixed_with(value, Decimals, any);
    require(known == any, {known.data(), Width}, [&] {
        return "F" + std::to_string(Width) + "." + std::to_string(Decimals) + " known when compiled, of " +
               printed(value, 17);
    });
}

template <std::size_t Width>
void check_known_width(std::int64_t value) {
    std::array<char, Width> known;
    render_integer(value, std::span<char, Width>(known));
    std::array<char, Width> any;
    render_integer(value, std::span<char>(any));
    require(known == any, {known.data(), Width}, [&] {
        return "I" + std::to_string(Width) + " known when compiled, of " + std::to_string(value);
    });
}

// Every field that the program's declared layouts write, with its width
// known only when it runs and known when it compiles; and the widths of
// the sample labels, I1 to I4.
void check_program_widths(double value) {
    for_each_element(OUTPUT_LAYOUTS{}, [&]<Element E>() {
        if constexpr (E.kind == ElementKind::Real) {
            check_fixed(value, E.width, E.decimals);
            check_known_width<E.decimals, E.width>(value);
        }
    });
}

void check_program_widths(std::int64_t value) {
    for_each_element(OUTPUT_LAYOUTS{}, [&]<Element E>() {
        if constexpr (E.kind == ElementKind::Integer) {
            check_integer(value, E.width);
            check_known_width<E.width>(value);
        }
    });
    [&]<std::size_t... W>(std::index_sequence<W...>) {
        ((check_integer(value, W + 1), check_known_width<W + 1>(value)), ...);
    }
    (std::make_index_sequence<title_labels::SAMPLE_LABELS.size()>());
}

void check_program_texts(std::string_view text) {
    for_each_element(OUTPUT_LAYOUTS{}, [&]<Element E>() {
        if constexpr (E.kind == ElementKind::Text) {
            check_text(text, E.width);
        }
    });
}

// Reads the input, one byte or value at a time; past its end, zeros.
class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::uint8_t byte(std::size_t i) const { return i < size_ ? data_[i] : 0; }
    template <class T>
    T bits(std::size_t at = 0) const {
        std::array<std::uint8_t, sizeof(T)> raw{};
        if (at < size_) {
            std::memcpy(raw.data(), data_ + at, std::min(size_ - at, raw.size()));
        }
        T value;
        std::memcpy(&value, raw.data(), sizeof value);
        return value;
    }
    std::string_view text() const { return {reinterpret_cast<const char*>(data_), size_}; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
};

void check_real(double value, const Input& in) {
    ++reals_checked;
    check_program_widths(value);
    // Beyond the program's formats: a narrow one, where the edges are, and
    // any the layouts allow, up to a whole record.
    const int narrow = 1 + in.byte(8) % 12;
    check_fixed(value, narrow, in.byte(9) % narrow);
    const int wide = 1 + in.byte(10) % static_cast<int>(MAX_FIELD_WIDTH);
    check_fixed(value, wide, in.byte(11) % wide);
}

// `value` moved by `ulps` representable reals, either way.
double moved(double value, int ulps) {
    for (; ulps > 0; --ulps) {
        value = std::nextafter(value, INFINITY);
    }
    for (; ulps < 0; ++ulps) {
        value = std::nextafter(value, -INFINITY);
    }
    return value;
}

// Reals where rounding to d decimals is hardest, from the input's bytes 16
// to 31, each moved by up to 3 ulps and written with d decimals in the
// program's formats and in one more: an exact tie (an odd multiple of
// 2^-(d+1), at any magnitude), and a value just below a carry into the next
// power of ten, such as 9.99995 for 4 decimals.
void check_hard_reals(const Input& in) {
    constexpr std::array<int, 3> PROGRAM_DECIMALS{0, 4, 6};
    const int decimals = in.byte(24) < 192 ? PROGRAM_DECIMALS[in.byte(24) % 3] : in.byte(24) % 10;
    const int bits = in.byte(25) % 54;
    const std::uint64_t odd = (in.bits<std::uint64_t>(16) & ((std::uint64_t{1} << bits) - 1)) | 1;
    const double tie = std::ldexp(static_cast<double>(odd), -(decimals + 1));
    const double carry = std::pow(10.0, in.byte(26) % 9) - std::pow(10.0, -decimals) / 2;
    const int width = decimals + 2 + in.byte(27) % 12;
    for (const double value : {tie, carry}) {
        const double near = moved(in.byte(28) % 2 == 0 ? value : -value, in.byte(29) % 7 - 3);
        check_real(near, in);
        check_fixed(near, width, decimals);
    }
}

// An Fw.d input field built from the input's bytes 32 on by the rules of
// input fields, with their mistakes now and then: leading spaces, a sign,
// digits with a point among them, an exponent after one of its letters or
// a bare sign, with or without a sign and digits, and blanks anywhere.
std::string composed_field(const Input& in) {
    std::size_t next = 32;
    const auto byte = [&] { return in.byte(next++); };
    std::string field(byte() % 4, ' ');
    if (byte() % 8 == 0) {
        field += "\t\n\v\f\r"[byte() % 5];
    }
    field += std::string_view("+- ").substr(byte() % 3, 1);
    // Any digits, or those of an integer next to 2^53, the last that a real
    // holds exactly.
    std::string digits;
    if (byte() % 4 == 0) {
        digits = std::to_string((std::uint64_t{1} << 53) - 8 + byte() % 16);
    } else {
        for (int i = byte() % 24; i > 0; --i) {
            digits += static_cast<char>('0' + byte() % 10);
        }
    }
    const std::size_t point = byte() % (digits.size() + 2);  // past the end: no point
    if (point <= digits.size()) {
        digits.insert(point, ".");
    }
    field += digits;
    const int form = byte() % 9;
    if (form > 0) {
        field += form < 7 ? std::string(1, "EeDdQq"[form - 1]) : "";
        const int sign = form < 7 ? byte() % 3 : 1 + byte() % 2;  // a bare sign is the exponent's
        field += std::string_view(" +-").substr(static_cast<std::size_t>(sign), 1);
        for (int i = byte() % 4; i > 0; --i) {
            field += static_cast<char>('0' + byte() % 10);
        }
    }
    for (int i = byte() % 3; i > 0; --i) {
        field.insert(byte() % (field.size() + 1), " ");
    }
    return field;
}

void check_whole(std::int64_t value, const Input& in) {
    check_program_widths(value);
    check_integer(value, 1 + in.byte(12) % 24);
}

}  // namespace
}  // namespace velkoran

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace velkoran;
    const Input in(data, size);

    // The input's first bytes as the bits of a real and of an integer: any
    // value at all, NaNs, infinities and subnormals among them.
    check_real(in.bits<double>(), in);
    check_whole(in.bits<std::int64_t>(), in);

    // The input as the text of a number: values a person writes, and the
    // reals next to them, where rounding decides.
    const std::string_view text = in.text();
    const std::size_t start = std::min(text.find_first_not_of(' '), text.size());
    double real = 0;
    if (std::from_chars(text.data() + start, text.data() + text.size(), real).ec == std::errc{}) {
        for (const double near : {real, std::nextafter(real, -INFINITY), std::nextafter(real, INFINITY)}) {
            check_real(near, in);
        }
    }
    // No field is wider than a record, the added blank included.
    check_blank_inside(text.substr(0, MAX_FIELD_WIDTH - 1), in.byte(15) % 10);
    check_read(text.substr(0, MAX_FIELD_WIDTH), in.byte(15) % 10);
    check_hard_reals(in);
    check_read(composed_field(in), in.byte(30) % 10);
    std::int64_t whole = 0;
    if (std::from_chars(text.data() + start, text.data() + text.size(), whole).ec == std::errc{}) {
        check_whole(whole, in);
    }

    check_program_texts(text.substr(0, std::min<std::size_t>(80, text.size())));
    check_text(text.substr(0, in.byte(13) % 100), 1 + in.byte(14) % MAX_FIELD_WIDTH);
    return 0;
}
