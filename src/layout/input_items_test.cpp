#include "layout/input_items.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

namespace velkoran {
namespace {

// Hands out the records in turn and counts how many were asked for.
struct Records {
    std::vector<std::string> lines;
    std::size_t asked = 0;

    auto next() {
        return [this] { return std::string_view(lines.at(asked++)); };
    }
};

// The failures of fields, in turn; `go_on` says whether taking goes on
// after one, as the check of a file does, or stops there, as a run does.
struct Failures {
    bool go_on = false;
    std::vector<FieldFailure> seen;

    auto handler() {
        return [this](const FieldFailure& failure) {
            seen.push_back(failure);
            return go_on;
        };
    }
};

TEST(InputItems, EachRecordBreakAsksForOneMoreRecord) {
    Records records{{"skipped", "  42 abc", "  7"}};
    Failures failures;
    std::int32_t number = 0;
    Text<3> text{};
    std::int64_t last = 0;
    take_items<"(/, I4, 1X, A3, /, I3)">(records.next(), failures.handler(), number, text, last);
    EXPECT_TRUE(failures.seen.empty());
    EXPECT_EQ(records.asked, 3U);
    EXPECT_EQ(number, 42);
    EXPECT_EQ(view_of(text), "abc");
    EXPECT_EQ(last, 7);
}

TEST(InputItems, RunStopsAtTheFieldThatDoesNotConvertAndSaysWhere) {
    struct Case {
        const char* line;
        std::size_t first, width, column;
        FieldFault fault;
    };
    const Case cases[] = {
        {"  4x", 0, 4, 3, FieldFault::UnexpectedCharacter},
        {"1,2x", 2, 4, 3, FieldFault::UnexpectedCharacter},  // the comma ended the first field
        {"  5 3.1", 4, 4, 5, FieldFault::UnexpectedCharacter},
        {"  5 +", 4, 4, 4, FieldFault::MissingDigits},  // a short line: the field still spans its columns
    };
    for (const Case& c : cases) {
        Records records{{c.line, "  5"}};
        Failures failures;
        std::int32_t first = -1, second = -1, third = -1;
        take_items<"(I4, I4, /, I4)">(records.next(), failures.handler(), first, second, third);
        ASSERT_EQ(failures.seen.size(), 1U) << c.line;
        EXPECT_EQ(records.asked, 1U) << c.line << ": a record after the failed field was asked for";
        const FieldFailure& failure = failures.seen[0];
        EXPECT_EQ(failure.field.first, c.first) << c.line;
        EXPECT_EQ(failure.field.width, c.width) << c.line;
        EXPECT_EQ(failure.column, c.column) << c.line;
        EXPECT_EQ(failure.fault, c.fault) << c.line;
    }
}

TEST(InputItems, CheckGoesOnAfterEachFieldThatDoesNotConvert) {
    Records records{{"  x   7 1.2.", " abc"}};
    Failures failures;
    failures.go_on = true;
    std::int32_t first = -1, second = -1;
    double real = -1;
    std::int64_t last = -1;
    take_items<"(I4, I4, F4.1, /, I4)">(records.next(), failures.handler(), first, second, real, last);
    EXPECT_EQ(records.asked, 2U);
    ASSERT_EQ(failures.seen.size(), 3U);
    EXPECT_EQ(failures.seen[0].column, 2U);
    EXPECT_EQ(failures.seen[1].column, 11U);
    EXPECT_EQ(failures.seen[2].column, 1U);
    EXPECT_EQ(first, -1) << "an item whose field failed keeps its value";
    EXPECT_EQ(second, 7);
    EXPECT_EQ(real, -1);
    EXPECT_EQ(last, -1);
}

TEST(InputItems, FieldsPastTheEndOfAShortRecordAreBlank) {
    Records records{{"1.5"}};
    Failures failures;
    double present = -1;
    double missing = -1;
    Text<2> text{'?', '?'};
    take_items<"(F4.1, 2X, F8.4, A2)">(records.next(), failures.handler(), present, missing, text);
    EXPECT_TRUE(failures.seen.empty());
    EXPECT_EQ(present, 1.5);
    EXPECT_EQ(missing, 0.0);
    EXPECT_EQ(view_of(text), "  ");
}

// A comma within a numeric field ends it there, and the next element
// starts right after the comma; a text field takes commas as text.
TEST(InputItems, CommaEndsANumericFieldEarlyButNotAText) {
    struct Case {
        const char* line;
        std::int32_t a, b, c;
        const char* text;
    };
    const Case cases[] = {
        {" 8 20 1abc", 8, 20, 1, "abc "},  // no comma
        {"8,20,1", 8, 20, 1, "    "},     {"1,2,3", 1, 2, 3, "    "},
        {" 1 , 2", 1, 0, 2, "    "},  // the comma ends the second field at once
        {"12,3,4,a,b", 12, 0, 3, "4,a,"}, {",,,x", 0, 0, 0, "x   "},
    };
    for (const Case& c : cases) {
        Records records{{c.line}};
        Failures failures;
        std::int32_t a = -1, b = -1, d = -1;
        Text<4> text{};
        take_items<"(I2, I3, I2, A4)">(records.next(), failures.handler(), a, b, d, text);
        EXPECT_TRUE(failures.seen.empty()) << '|' << c.line << '|';
        EXPECT_EQ(std::tuple(a, b, d), std::tuple(c.a, c.b, c.c)) << '|' << c.line << '|';
        EXPECT_EQ(view_of(text), c.text) << '|' << c.line << '|';
    }
    // At every column of a wide field.
    for (std::size_t comma = 0; comma < 11; ++comma) {
        std::string line = "12345678901";
        line[comma] = ',';
        line += "7";
        Records records{{line}};
        Failures failures;
        std::int64_t number = -1;
        std::int32_t next = -1;
        take_items<"(I11, I1)">(records.next(), failures.handler(), number, next);
        EXPECT_TRUE(failures.seen.empty()) << line;
        EXPECT_EQ(number, comma == 0 ? 0 : std::stoll(line.substr(0, comma))) << line;
        EXPECT_EQ(next, comma == 10 ? 7 : line[comma + 1] - '0') << line;
    }
}

}  // namespace
}  // namespace velkoran
