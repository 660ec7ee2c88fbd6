#include "conversions/fields.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

#include "support/fields.h"

namespace velkoran {
namespace {

using test_support::render_fixed_with;
using test_support::value_of;

std::string integer_field(std::int64_t value, std::size_t width) {
    std::string out(width, '?');
    render_integer(value, out);
    return out;
}

// Reals are converted two ways: with conversions of our own where they are
// exact, and by the library alone. Every table of reals holds for both.
struct RealWay {
    const char* name;
    void (*render)(double, int, std::span<char>);
    std::optional<double> (*parse)(std::string_view, int);
};
constexpr std::array<RealWay, 2> REAL_WAYS{{
    {"own", render_fixed_with,
     [](std::string_view field, int decimals) { return value_of(parse_fixed(field, decimals)); }},
    {"library", render_fixed_by_library,
     [](std::string_view field, int decimals) { return value_of(parse_fixed_by_library(field, decimals)); }},
}};

std::string fixed_field(const RealWay& way, double value, std::size_t width, int decimals) {
    std::string out(width, '?');
    way.render(value, decimals, out);
    return out;
}

std::uint64_t bits(double value) { return std::bit_cast<std::uint64_t>(value); }

TEST(OutputFields, Integer) {
    struct Case {
        std::int64_t value;
        std::size_t width;
        const char* field;
    };
    const Case cases[] = {
        {7, 4, "   7"},
        {-12, 4, " -12"},
        {0, 4, "   0"},
        {-1000, 4, "****"},
        {9, 1, "9"},
        {10, 1, "*"},
        {-1, 1, "*"},
        {-1, 2, "-1"},
        {1000, 3, "***"},
        {-999, 4, "-999"},
        {12, 1, "*"},
        {100, 3, "100"},
        {std::numeric_limits<std::int64_t>::min(), 20, "-9223372036854775808"},
        {std::numeric_limits<std::int64_t>::min(), 19, "*******************"},
        {std::numeric_limits<std::int64_t>::max(), 21, "  9223372036854775807"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(integer_field(c.value, c.width), c.field) << c.value << " in I" << c.width;
    }
}

TEST(OutputFields, Fixed) {
    struct Case {
        double value;
        std::size_t width;
        int decimals;
        const char* field;
    };
    const Case cases[] = {
        {0.5, 6, 4, "0.5000"},
        {-0.5, 6, 4, "-.5000"},
        {1.02, 6, 4, "1.0200"},
        {12.5, 6, 4, "******"},
        {0.03125, 6, 4, "0.0312"},  // an exact half goes to the even digit
        {0.09375, 6, 4, "0.0938"},  // and so does this one, up
        {0.35, 8, 4, "  0.3500"},
        {-0.5, 8, 4, " -0.5000"},
        {-0.00004, 8, 4, "  0.0000"},
        {-0.0, 8, 4, "  0.0000"},
        {123.0, 5, 0, " 123."},
        {0.0, 5, 0, "   0."},
        {-5.0, 5, 0, "  -5."},
        {-999.0, 5, 0, "-999."},
        {9999.0, 5, 0, "9999."},
        {12345.0, 5, 0, "*****"},
        {2.5, 3, 0, " 2."},
        {3.5, 3, 0, " 4."},
        {-2.5, 3, 0, "-2."},
        {-0.5, 3, 0, " 0."},
        {1234.5, 10, 6, "**********"},
        {9.99996, 6, 4, "******"},
        {9.99996, 7, 4, "10.0000"},
        {0.99996, 6, 4, "1.0000"},
        {10.0, 6, 4, "******"},
        {-1.0, 6, 4, "******"},
        {-0.015, 6, 4, "-.0150"},
        {-0.00004, 6, 4, "0.0000"},
        {0.04, 2, 1, ".0"},
        {-0.04, 2, 1, ".0"},
        {-0.06, 2, 1, "**"},
        {-0.06, 3, 1, "-.1"},
        {-0.4, 2, 0, "0."},
        {0.0, 1, 0, "*"},  // "." would hold no digit
        {0.4, 1, 0, "*"},
        {0.0, 6, 4, "0.0000"},
        {0.5, 4, 4, "****"},  // not even the point and the decimals fit
        {0.5, 5, 4, ".5000"},
        {-123.45678, 10, 6, "**********"},
        {-47.26, 10, 6, "-47.260000"},
        {48.123456, 10, 6, " 48.123456"},
        {8.5416945, 11, 6, "   8.541695"},  // just above the half that its text shows
        {0.35, 4, 1, " 0.3"},               // just below it
        {1e300, 10, 6, "**********"},
        {5e-324, 8, 4, "  0.0000"},
        {std::numeric_limits<double>::quiet_NaN(), 6, 4, "******"},
        {-std::numeric_limits<double>::infinity(), 6, 4, "******"},
    };
    for (const RealWay& way : REAL_WAYS) {
        for (const Case& c : cases) {
            EXPECT_EQ(fixed_field(way, c.value, c.width, c.decimals), c.field)
                << way.name << ": " << c.value << " in F" << c.width << '.' << c.decimals;
        }
    }
}

// Fw.d as std::to_chars writes the value with d decimals, in a field with
// room to spare: a point also after no decimals, and no minus sign on a
// value that rounds to zero.
std::string to_chars_field(double value, int decimals) {
    std::string text(400 + MAX_FIELD_WIDTH, '\0');
    const auto result =
        std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed, decimals);
    text.resize(static_cast<std::size_t>(result.ptr - text.data()));
    if (decimals == 0) {
        text += '.';
    }
    if (text.starts_with('-') && text.find_first_not_of("-0.") == std::string::npos) {
        text.erase(0, 1);
    }
    return "  " + text;
}

// Reals where rounding to d decimals goes wrong first: exact ties (the odd
// multiples of 2^-(d+1), at every magnitude) and a few ulps either side of
// them, values just below a carry into the next power of ten, every power
// of two with its neighbours (where the binary exponent and the width of
// the arithmetic change), zeros, subnormals and values too big for 64 bits.
std::vector<double> edge_values(int decimals) {
    std::vector<double> values;
    const auto with_neighbours = [&](double value, int ulps) {
        values.push_back(value);
        double below = value;
        double above = value;
        for (int i = 0; i < ulps; ++i) {
            below = std::nextafter(below, -INFINITY);
            above = std::nextafter(above, INFINITY);
            values.push_back(below);
            values.push_back(above);
        }
    };
    constexpr std::uint64_t ODD[] = {1,
                                     3,
                                     5,
                                     7,
                                     9,
                                     11,
                                     25,
                                     1001,
                                     12345,
                                     65537,
                                     1234567,
                                     (1 << 20) + 1,
                                     (1ULL << 40) + 3,
                                     (1ULL << 52) - 1,
                                     (1ULL << 52) + 1,
                                     (1ULL << 53) - 1,
                                     (1ULL << 53) - 3};
    for (const std::uint64_t m : ODD) {
        with_neighbours(std::ldexp(static_cast<double>(m), -(decimals + 1)), 3);
    }
    const double unit = std::pow(10.0, -decimals);
    for (double power = 1.0; power <= 1e7; power *= 10) {
        with_neighbours(power - unit / 2, 3);  // 9.99995 for 4 decimals
        with_neighbours(power - unit, 1);
    }
    for (int exponent = -90; exponent <= 70; ++exponent) {
        with_neighbours(std::ldexp(1.0, exponent), 1);
    }
    for (const double special :
         {0.0, 5e-324, 1e-320, 2.2250738585072009e-308, 2.2250738585072014e-308, 1e15, 9007199254740993.0,
          1e19, 18446744073709551616.0, 1e22, 1e300, std::numeric_limits<double>::max()}) {
        with_neighbours(special, 1);
    }
    const std::size_t positive = values.size();
    for (std::size_t i = 0; i < positive; ++i) {
        values.push_back(-values[i]);
    }
    return values;
}

// Our own digits are the library's, character for character, for every
// count of decimals the conversion of our own takes and a few beyond it;
// and in narrow fields both ways agree on the overflow mark and the 0
// that a field gives up.
TEST(OutputFields, FixedAsTheLibraryWritesIt) {
    for (int decimals = 0; decimals <= 12; ++decimals) {
        for (const double value : edge_values(decimals)) {
            if (std::isfinite(value)) {
                const std::string expected = to_chars_field(value, decimals);
                std::string field(expected.size(), '?');
                render_fixed_with(value, decimals, field);
                ASSERT_EQ(field, expected) << value << " with " << decimals << " decimals";
            }
            for (std::size_t width = 1; width <= 12; ++width) {
                ASSERT_EQ(fixed_field(REAL_WAYS[0], value, width, decimals),
                          fixed_field(REAL_WAYS[1], value, width, decimals))
                    << value << " in F" << width << '.' << decimals;
            }
        }
    }
    // The largest text the library way is ever asked for.
    for (const double value : {std::numeric_limits<double>::max(), -std::numeric_limits<double>::max()}) {
        const auto decimals = static_cast<int>(MAX_FIELD_WIDTH);
        const std::string expected = to_chars_field(value, decimals);
        std::string field(expected.size(), '?');
        render_fixed_with(value, decimals, field);
        EXPECT_EQ(field, expected);
    }
}

// The widths every layout fixes when the program compiles: the same
// characters as the field of a width known only when it runs, on values at
// the edges of one word of digits, of the 0 before the point and of the
// asterisks.
template <int Decimals, std::size_t Width>
void expect_fixed_width_as_any_width(double value) {
    std::array<char, Width> known{};
    render_fixed<Decimals>(value, std::span<char, Width>(known));
    std::string any(Width, '?');
    render_fixed_with(value, Decimals, any);
    std::string library(Width, '?');
    render_fixed_by_library(value, Decimals, library);
    EXPECT_EQ(std::string(known.begin(), known.end()), any) << value << " in F" << Width << '.' << Decimals;
    EXPECT_EQ(any, library) << value << " in F" << Width << '.' << Decimals;
}

template <std::size_t Width>
void expect_fixed_width_as_any_width(std::int64_t value) {
    std::array<char, Width> known{};
    render_integer(value, std::span<char, Width>(known));
    EXPECT_EQ(std::string(known.begin(), known.end()), integer_field(value, Width))
        << value << " in I" << Width;
}

TEST(OutputFields, WidthKnownWhenCompiled) {
    const double reals[] = {0.0,        -0.0,     0.5,         -0.5,      0.99995,   -0.99995,   9.99995,
                            9.9999,     10.0,     -9.99995,    0.00005,   -0.00004,  0.03125,    123.4567,
                            999.99995,  -999.999, 47.376888,   -8.541694, 99.999999, 99.9999995, 1234.5,
                            99999999.0, 1e8,      -1e8,        1e15,      1e300,     5e-324,     INFINITY,
                            NAN,        -12.0,    -99999999.4, 0.9999995};
    for (const double value : reals) {
        expect_fixed_width_as_any_width<0, 1>(value);
        expect_fixed_width_as_any_width<0, 5>(value);
        expect_fixed_width_as_any_width<0, 12>(value);
        expect_fixed_width_as_any_width<4, 4>(value);
        expect_fixed_width_as_any_width<4, 5>(value);
        expect_fixed_width_as_any_width<4, 6>(value);
        expect_fixed_width_as_any_width<4, 8>(value);
        expect_fixed_width_as_any_width<4, 20>(value);
        expect_fixed_width_as_any_width<6, 10>(value);
        expect_fixed_width_as_any_width<6, 11>(value);
        expect_fixed_width_as_any_width<7, 9>(value);
        expect_fixed_width_as_any_width<8, 12>(value);
        expect_fixed_width_as_any_width<9, 12>(value);
    }
    const std::int64_t integers[] = {0,
                                     7,
                                     -7,
                                     9,
                                     10,
                                     -1,
                                     99,
                                     -99,
                                     999,
                                     1000,
                                     -1000,
                                     9999,
                                     10000,
                                     99999999,
                                     100000000,
                                     -99999999,
                                     -100000000,
                                     std::numeric_limits<std::int64_t>::max(),
                                     std::numeric_limits<std::int64_t>::min()};
    for (const std::int64_t value : integers) {
        expect_fixed_width_as_any_width<1>(value);
        expect_fixed_width_as_any_width<2>(value);
        expect_fixed_width_as_any_width<3>(value);
        expect_fixed_width_as_any_width<4>(value);
        expect_fixed_width_as_any_width<8>(value);
        expect_fixed_width_as_any_width<9>(value);
        expect_fixed_width_as_any_width<20>(value);
    }
}

TEST(OutputFields, Text) {
    std::string out(70, '?');
    const std::string header = std::string(70, 'a') + "0123456789";
    render_text(header, out);
    EXPECT_EQ(out, std::string(70, 'a'));

    std::string wide(5, '?');
    render_text("ab", wide);
    EXPECT_EQ(wide, "   ab");
}

// No layout gives these; a call that does is a fault of the program.
TEST(FieldsDeathTest, BrokenContractsStopTheProgram) {
    std::string out(8, '?');
    EXPECT_DEATH(render_fixed_by_library(1.0, -1, out), "");
    EXPECT_DEATH(render_fixed_by_library(1.0, static_cast<int>(MAX_FIELD_WIDTH) + 1, out), "");
    EXPECT_DEATH(parse_fixed(std::string(MAX_FIELD_WIDTH + 1, '1'), 0), "");
    EXPECT_DEATH(parse_integer(std::string(MAX_FIELD_WIDTH + 1, '1'), 0, 1), "");
}

TEST(InputFields, Integer) {
    struct Case {
        const char* field;
        std::int64_t value;
    };
    const Case accepted[] = {
        {"  -7", -7},
        {"", 0},
        {"    ", 0},
        {"1 5", 15},
        {" +12", 12},
        {"- 5", -5},
        {"-0", 0},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483648},
        {"000000000000000000000000012", 12},
    };
    for (const Case& c : accepted) {
        EXPECT_EQ(value_of(parse_integer(c.field, std::numeric_limits<std::int32_t>::min(),
                                         std::numeric_limits<std::int32_t>::max())),
                  c.value)
            << '|' << c.field << '|';
    }
    const char* rejected[] = {"  1.5", "8.0", "1a", "\t1", "1\t", "--1",        "1-",         "+",
                              "-",     " + ", "- ", ".",   "+-1", "2147483648", "-2147483649"};
    for (const char* field : rejected) {
        EXPECT_FALSE(parse_integer(field, std::numeric_limits<std::int32_t>::min(),
                                   std::numeric_limits<std::int32_t>::max())
                         .ok())
            << '|' << field << '|';
    }

    const auto int64 = [](std::string_view field) {
        return value_of(parse_integer(field, std::numeric_limits<std::int64_t>::min(),
                                      std::numeric_limits<std::int64_t>::max()));
    };
    EXPECT_EQ(int64("9223372036854775807"), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(int64("-9223372036854775808"), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(int64("- 922337203685477 5808"), std::numeric_limits<std::int64_t>::min());
    for (const char* field :
         {"9223372036854775808", "-9223372036854775809", "18446744073709551616", "99999999999999999999999"}) {
        EXPECT_FALSE(int64(field)) << '|' << field << '|';
    }
}

TEST(InputFields, Fixed) {
    struct Case {
        const char* field;
        int decimals;
        double value;
    };
    const Case accepted[] = {
        {"    3400", 4, 0.34},
        {"  0.3400", 4, 0.34},
        {"  3.4E-1", 4, 0.34},
        {"  123E2", 4, 1.23},
        {"  12345678", 6, 12.345678},
        {"", 4, 0.0},
        {"        ", 4, 0.0},
        {"1.5+2", 4, 150.0},
        {"1.5-2", 4, 0.015},
        {"1.5d2", 4, 150.0},
        {"1.5Q-1", 4, 0.15},
        {"1.5q+1", 4, 15.0},
        {"1.5 e 2", 4, 150.0},
        {"1.5E 2", 4, 150.0},
        {" 1 . 5 ", 4, 1.5},
        {"\t\r 2.5", 4, 2.5},
        {"-1", 4, -0.0001},
        {"+.5", 4, 0.5},
        {"7", 0, 7.0},
        {"1E-400", 4, 0.0},
        {"0.1", 4, 0.1},
        {"1.064", 4, 1.064},
        {"+12.5", 4, 12.5},
        {"-.25", 4, -0.25},
        {"5.", 4, 5.0},
        {"0E999", 4, 0.0},
        {"-0", 4, -0.0},
    };
    for (const RealWay& way : REAL_WAYS) {
        for (const Case& c : accepted) {
            EXPECT_EQ(way.parse(c.field, c.decimals), c.value) << way.name << ": |" << c.field << '|';
        }
        // A sign, a point or an exponent is no number without digits.
        const char* rejected[] = {"  0.34x", "1.2.3", "1\t.5", "Infinity", "NaN",    "1E999", "1E",  "E5",
                                  ".",       "-",     "+",     " + ",      "- ",     "-.",    "+.",  " . ",
                                  "1.5E+",   "1.5E",  "1.5+",  "1.5-",     "1D",     "1d-",   ".E5", "-E5",
                                  "+-5.",    "-+5.",  "--5.",  "5.-",      "1.5E2.", "1E2E3"};
        for (const char* field : rejected) {
            EXPECT_FALSE(way.parse(field, 4)) << way.name << ": |" << field << '|';
        }
    }
}

// A field that holds no number says why, and where: the character that
// is wrong, the sign, point or exponent letter that lacks its digits, or
// the start of a number out of range.
TEST(InputFields, WhyAndWhereAFieldHoldsNoNumber) {
    struct Case {
        const char* field;
        FieldFault fault;
        std::uint16_t at;
    };
    const Case integers[] = {
        {"  1.5", FieldFault::UnexpectedCharacter, 3},
        {"1a", FieldFault::UnexpectedCharacter, 1},
        {"\t1", FieldFault::UnexpectedCharacter, 0},
        {" --1", FieldFault::UnexpectedCharacter, 2},
        {"1-", FieldFault::UnexpectedCharacter, 1},
        {" + ", FieldFault::MissingDigits, 1},
        {"2147483648", FieldFault::OutOfRange, 0},
        {" -2147483649", FieldFault::OutOfRange, 1},
        {"  99999999999999999999999", FieldFault::OutOfRange, 2},
    };
    for (const Case& c : integers) {
        const Parsed<std::int64_t> parsed = parse_integer(c.field, std::numeric_limits<std::int32_t>::min(),
                                                          std::numeric_limits<std::int32_t>::max());
        EXPECT_EQ(parsed.fault, c.fault) << '|' << c.field << '|';
        EXPECT_EQ(parsed.at, c.at) << '|' << c.field << '|';
    }
    const Case reals[] = {
        {"  0.34x", FieldFault::UnexpectedCharacter, 6}, {"1.2.3", FieldFault::UnexpectedCharacter, 3},
        {"1\t.5", FieldFault::UnexpectedCharacter, 1},   {"1,5", FieldFault::UnexpectedCharacter, 1},
        {"E5", FieldFault::UnexpectedCharacter, 0},      {" +-5.", FieldFault::UnexpectedCharacter, 2},
        {"1E2E3", FieldFault::UnexpectedCharacter, 3},   {"Infinity", FieldFault::UnexpectedCharacter, 0},
        {" . ", FieldFault::MissingDigits, 1},           {"-", FieldFault::MissingDigits, 0},
        {"1.5E+", FieldFault::MissingDigits, 3},         {"1.5+ ", FieldFault::MissingDigits, 3},
        {"  1E999", FieldFault::OutOfRange, 2},          {"-1.5d400", FieldFault::OutOfRange, 0},
    };
    for (const auto parse : {parse_fixed, parse_fixed_by_library}) {
        for (const Case& c : reals) {
            const Parsed<double> parsed = parse(c.field, 4);
            EXPECT_EQ(parsed.fault, c.fault) << '|' << c.field << '|';
            EXPECT_EQ(parsed.at, c.at) << '|' << c.field << '|';
        }
    }
}

// An input field and the text std::from_chars reads as its number.
struct ReadCase {
    std::string field;
    int decimals;
    std::string reference;
};

// Digit strings around every limit of the conversion of our own: up to
// 2^53 and past it, 19 digits and more, leading zeros; each with powers of
// ten around 10^22 and 10^-22, in every exponent form and with and without
// a point.
std::vector<ReadCase> read_cases() {
    const char* digit_strings[] = {"1",
                                   "3",
                                   "7",
                                   "12345",
                                   "3400",
                                   "9007199254740991",
                                   "9007199254740992",
                                   "9007199254740993",
                                   "9007199254740994",
                                   "9007199254740995",
                                   "18014398509481985",
                                   "1234567890123456789",
                                   "9999999999999999999",
                                   "12345678901234567890",
                                   "00000000000000000001234",
                                   "0000"};
    const int exponents[] = {-326, -309, -25, -23, -22, -21, -1, 0, 1, 15, 21, 22, 23, 25, 290};
    const char* letters[] = {"E", "e", "D", "d", "Q", "q"};
    std::vector<ReadCase> cases;
    int round = 0;
    for (const std::string digits : digit_strings) {
        for (const int exponent : exponents) {
            const std::string sign = round % 3 == 0 ? "-" : round % 3 == 1 ? "+" : "";
            const std::string text_sign = sign == "-" ? "-" : "";
            const std::string power = (exponent < 0 ? "-" : "+") + std::to_string(std::abs(exponent));
            const std::string letter = letters[round % 6];
            ++round;
            // No point: the last d digits are the decimals.
            const int decimals = round % 10;
            cases.push_back({sign + digits + letter + power, decimals,
                             text_sign + digits + "e" + std::to_string(exponent - decimals)});
            // A point after the first digit, and blanks around and inside.
            const std::string pointed = digits.substr(0, 1) + "." + digits.substr(1);
            cases.push_back({"  " + sign + pointed + " " + letter + " " + power, 4,
                             text_sign + pointed + "e" + std::to_string(exponent)});
            // A sign right after the digits opens the exponent.
            cases.push_back(
                {sign + pointed + power, 6, text_sign + pointed + "e" + std::to_string(exponent)});
            // A point at the end, at the start.
            cases.push_back({sign + digits + ".", 9, text_sign + digits});
            cases.push_back({sign + "." + digits + letter + power, 2,
                             text_sign + "." + digits + "e" + std::to_string(exponent)});
        }
    }
    return cases;
}

// Our own reading of a field gives the bits that std::from_chars gives for
// its number, whichever way it goes; a value that is out of range for the
// library is zero below the smallest subnormal and an error above the
// largest real.
TEST(InputFields, FixedAsTheLibraryReadsIt) {
    std::vector<ReadCase> cases = read_cases();
    // The shortest texts of the edge values that output is tested with.
    for (const double value : edge_values(4)) {
        if (!std::isfinite(value)) {
            continue;
        }
        std::array<char, 64> text;
        const auto result = std::to_chars(text.data(), text.data() + text.size(), value);
        const std::string shortest(text.data(), result.ptr);
        std::string field = shortest;
        const std::size_t e = std::min(field.find('e'), field.size());
        if (e < field.size()) {
            field[e] = 'D';
        }
        if (field.find('.') == std::string::npos) {
            field.insert(e, ".");  // without, the last 4 digits would be decimals
        }
        cases.push_back({field, 4, shortest});
    }
    for (const ReadCase& c : cases) {
        double expected = 0.0;
        const char* last = c.reference.data() + c.reference.size();
        const auto result = std::from_chars(c.reference.data(), last, expected);
        ASSERT_EQ(result.ptr, last) << c.reference;
        for (const RealWay& way : REAL_WAYS) {
            const std::optional<double> value = way.parse(c.field, c.decimals);
            if (result.ec == std::errc::result_out_of_range) {
                const bool overflow = c.reference.find("e-") == std::string::npos;
                if (overflow) {
                    EXPECT_FALSE(value) << way.name << ": |" << c.field << '|';
                } else {
                    ASSERT_TRUE(value) << way.name << ": |" << c.field << '|';
                    EXPECT_EQ(*value, 0.0) << way.name << ": |" << c.field << '|';
                    EXPECT_EQ(std::signbit(*value), c.reference.starts_with('-'));
                }
                continue;
            }
            ASSERT_TRUE(value) << way.name << ": |" << c.field << "| as " << c.reference;
            EXPECT_EQ(bits(*value), bits(expected)) << way.name << ": |" << c.field << "| as " << c.reference;
        }
    }
}

// Every field of eight columns made of these characters, the width that
// nearly every measurement file has: read by the program as by the library,
// to the last bit, or refused by both.
TEST(InputFields, EveryEightColumnFieldOfBlanksSignsPointsAndDigits) {
    constexpr std::string_view ALPHABET = " -.059+";
    std::string field(8, ' ');
    std::size_t count = 1;
    for (std::size_t i = 0; i < field.size(); ++i) {
        count *= ALPHABET.size();
    }
    for (std::size_t n = 0; n < count; ++n) {
        std::size_t rest = n;
        for (char& c : field) {
            c = ALPHABET[rest % ALPHABET.size()];
            rest /= ALPHABET.size();
        }
        const int decimals = static_cast<int>(n % 3) * 2;  // 0, 2 and 4
        const auto own = value_of(parse_fixed(field, decimals));
        const auto library = value_of(parse_fixed_by_library(field, decimals));
        ASSERT_EQ(own.has_value(), library.has_value()) << '|' << field << '|';
        if (own) {
            ASSERT_EQ(std::bit_cast<std::uint64_t>(*own), std::bit_cast<std::uint64_t>(*library))
                << '|' << field << "| with " << decimals << " decimals";
        }
    }
}

// The plain fields taken in one step, of eight columns and of four: every
// one that answers reads as the general scan reads it, and every one of
// blanks, a minus sign and digits (a point too for a real) answers.
TEST(InputFields, PlainFieldsAsTheScanReadsThem) {
    constexpr std::string_view ALPHABET = " -.09+";
    std::string field(8, ' ');
    std::size_t count = 1;
    for (std::size_t i = 0; i < field.size(); ++i) {
        count *= ALPHABET.size();
    }
    const auto is_plain = [](std::string_view columns, bool point_allowed) {
        const std::size_t first = columns.find_first_not_of(' ');
        if (first == std::string_view::npos) {
            return false;
        }
        std::string_view number = columns.substr(first);
        if (number[0] == '-') {
            number.remove_prefix(1);
        }
        const auto points = std::count(number.begin(), number.end(), '.');
        return number.find_first_not_of("0123456789.") == std::string_view::npos &&
               number.find_first_of("0123456789") != std::string_view::npos &&
               points <= (point_allowed ? 1 : 0);
    };
    for (std::size_t n = 0; n < count; ++n) {
        std::size_t rest = n;
        for (char& c : field) {
            c = ALPHABET[rest % ALPHABET.size()];
            rest /= ALPHABET.size();
        }
        const int decimals = static_cast<int>(n % 3) * 2;
        const std::string_view last_four = std::string_view(field).substr(4);
        const auto real = parse_plain_fixed<8>(field.data(), decimals);
        const auto short_real = parse_plain_fixed<4>(last_four.data(), decimals);
        const auto integer = parse_plain_integer<8>(field.data());
        const auto short_integer = parse_plain_integer<4>(last_four.data());
        ASSERT_EQ(real.has_value(), is_plain(field, true)) << '|' << field << '|';
        ASSERT_EQ(short_real.has_value(), is_plain(last_four, true)) << '|' << last_four << '|';
        ASSERT_EQ(integer.has_value(), is_plain(field, false)) << '|' << field << '|';
        ASSERT_EQ(short_integer.has_value(), is_plain(last_four, false)) << '|' << last_four << '|';
        constexpr auto ANY = std::numeric_limits<std::int64_t>::max();
        for (const auto& [columns, plain_real, plain_integer] :
             {std::tuple{std::string_view(field), real, integer},
              std::tuple{last_four, short_real, short_integer}}) {
            if (plain_real) {
                const auto library = value_of(parse_fixed_by_library(columns, decimals));
                ASSERT_TRUE(library) << '|' << columns << '|';
                ASSERT_EQ(bits(*plain_real), bits(*library)) << '|' << columns << "| with " << decimals;
            }
            if (plain_integer) {
                ASSERT_EQ(plain_integer, value_of(parse_integer(columns, -ANY, ANY)))
                    << '|' << columns << '|';
            }
        }
    }
}

// Blanks inside a number are ignored, so a field with one reads as the
// same field without it, down to the sign of a zero and the last bit.
TEST(InputFields, FixedWithBlanksInsideReadsAsWithout) {
    const char* fields[] = {
        "  12.3456", "-0.0000", "0.1", "+7.25", "-1234.5678", "0.30000000000000004", "\t9007199254740993.0"};
    for (const std::string field : fields) {
        std::string spread = field;
        spread.insert(spread.find_first_not_of(" \t") + 1, " ");
        const auto plain = value_of(parse_fixed(field, 4));
        const auto spaced = value_of(parse_fixed(spread, 4));
        ASSERT_TRUE(plain && spaced) << '|' << field << '|';
        EXPECT_EQ(bits(*plain), bits(*spaced)) << '|' << field << "| and |" << spread << '|';
    }
}

TEST(InputFields, Text) {
    struct Case {
        const char* field;
        std::size_t width;
        std::size_t length;
        const char* item;
    };
    const Case cases[] = {
        {"ABC", 80, 5, "     "},  // the rightmost 5 of 80 columns: all missing
        {"ABC", 3, 5, "ABC  "},   // w < L: the field, then blanks
        {"ABCDEF", 6, 2, "EF"},   // w > L: the rightmost L
        {"", 1, 1, " "},          // A1 of an empty line
        {"x,y", 3, 3, "x,y"},     // commas are text
    };
    for (const Case& c : cases) {
        std::string item(c.length, '?');
        take_text(c.field, c.width, item);
        EXPECT_EQ(item, c.item) << '|' << c.field << "| in A" << c.width;
    }
}

}  // namespace
}  // namespace velkoran
