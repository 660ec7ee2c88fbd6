/*
 * Checks the text and number writers that build SVG files. For text, the test feeds a table of
 * inputs through a small helper and compares the escaped result. For numbers, it compares
 * append_number and append_fixed over one table, checks coordinates to a tenth, and checks the
 * shortest scientific form, including what each writes for values that are not finite.
 */
#include "plot/svg_text.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace velkoran {
namespace {

// Returns only what append_xml_text appends to an empty string, so each case can be compared
// whole.
std::string escaped(std::string_view text) {
    std::string out;
    append_xml_text(out, text);
    return out;
}

TEST(XmlText, MarkupAndBytesThatNoXmlMayHold) {
    struct Case {
        std::string_view text;
        std::string_view escaped;
    };
    using namespace std::string_view_literals;
    // The nul case needs the sv suffix: a plain literal turned into a string_view would end at the
    // zero byte and leave only "nul".
    const Case cases[] = {
        {"2026-07-14 07:30:00", "2026-07-14 07:30:00"},
        {"a<b & \"c\" 'd' >e", "a&lt;b &amp; &quot;c&quot; &apos;d&apos; &gt;e"},
        {"&amp;", "&amp;amp;"},
        {"tab\there", "tab\\x09here"},
        {"\r\n\x1b[2J\x7f", "\\x0d\\x0a\\x1b[2J\\x7f"},
        {"nul\0in"sv, "nul\\x00in"},
        // Valid UTF-8 as it is; anything else byte by byte.
        {"\u00b5m \u00e9t\u00e9 \u20ac \U0001f308", "\u00b5m \u00e9t\u00e9 \u20ac \U0001f308"},
        {"caf\xe9", "caf\\xe9"},                       // Latin-1
        {"\xc0\xaf", "\\xc0\\xaf"},                    // an overlong slash
        {"\xed\xa0\x80", "\\xed\\xa0\\x80"},           // a surrogate
        {"\xef\xbf\xbe", "\\xef\\xbf\\xbe"},           // U+FFFE
        {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},  // past U+10FFFF
        {"\xe2\x82", "\\xe2\\x82"},                    // cut short at the end
        {"\xe2\x82x", "\\xe2\\x82x"},                  // cut short before a letter
        {"\x80\xbf", "\\x80\\xbf"},                    // continuations alone
    };
    for (const Case& c : cases) {
        // Streaming the expected text names the failing case, because the loop gives no index.
        EXPECT_EQ(escaped(c.text), c.escaped) << c.escaped;
    }
}

TEST(SvgNumbers, OnlyTheDigitsTheyNeed) {
    struct Case {
        double value;
        int decimals;
        std::string_view number;
        std::string_view fixed;
    };
    // -0.04 rounds to a negative zero, which both functions write without its sign: "0" and "0.0".
    // append_fixed keeps the zeros that append_number drops, so 120.0 gives "120.0" beside "120".
    const Case cases[] = {
        {12.5, 1, "12.5", "12.5"},
        {120.0, 1, "120", "120.0"},
        {0.25, 1, "0.2", "0.2"},  // a tie to even, as the exact value is one
        {0.35, 1, "0.3", "0.3"},  // 0.34999999999999997779...
        {-0.04, 1, "0", "0.0"},
        {-0.0, 2, "0", "0.00"},
        {-3.14159, 3, "-3.142", "-3.142"},
        {1e21, 0, "1000000000000000000000", "1000000000000000000000"},
        {0.3, 17, "0.29999999999999999", "0.29999999999999999"},
        {7, 0, "7", "7"},
    };
    for (const Case& c : cases) {
        std::string number;
        append_number(number, c.value, c.decimals);
        EXPECT_EQ(number, c.number) << c.value;
        std::string fixed;
        append_fixed(fixed, c.value, c.decimals);
        EXPECT_EQ(fixed, c.fixed) << c.value;
    }
    for (const double odd :
         {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()}) {
        std::string number;
        append_number(number, odd, 1);
        EXPECT_EQ(number, "0");
    }
}

TEST(SvgNumbers, CoordinatesToATenth) {
    // 120.04 is 1200.4 tenths, so 1200, written "120". -3.06 is -30.6 tenths, so -31, written
    // "-3.1". 99.95 carries over to 1000 tenths, written "100".
    const std::pair<double, std::string_view> cases[] = {
        {12.5, "12.5"},  {120.0, "120"}, {120.04, "120"},
        {-3.06, "-3.1"}, {-0.04, "0"},   {0.96, "1"},
        {99.95, "100"},  {0, "0"},       {1e15, "1000000000000000"},
    };
    for (const auto& [value, text] : cases) {
        std::string out;
        append_coordinate(out, value);
        EXPECT_EQ(out, text) << value;
    }
    std::string odd;
    append_coordinate(odd, std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(odd, "0");
}

TEST(SvgNumbers, ScientificIsTheShortestThatReadsBack) {
    for (const auto& [value, text] : {std::pair{1e20, "1e+20"}, {-2.5e-8, "-2.5e-08"}, {5e300, "5e+300"}}) {
        // Starting from "x" shows the text is added after what the string holds, not written over
        // it.
        std::string out = "x";
        append_scientific(out, value);
        EXPECT_EQ(out, std::string("x") + text);
    }
}

}  // namespace
}  // namespace velkoran
