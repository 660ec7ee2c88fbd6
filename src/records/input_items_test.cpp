/*
 * Tests take_items, which fills the given items from records following a layout written as a
 * template string and fetches each record by calling a source that returns it as a string view.
 * Records serves its lines in order and counts the requests, so each test can check how many
 * records a layout used up. The cases cover slash record breaks, a field that fails to convert and
 * where it is reported, blank fields past the end of a short record, and commas that end numeric
 * fields but not text.
 */
#include "records/input_items.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace velkoran {
namespace {

// Hands out the records in turn and counts how many were asked for.
struct Records {
    std::vector<std::string> lines;
    std::size_t asked = 0;

    auto next() {
        // The lambda captures this, so the Records object must outlive it; at() throws
        // std::out_of_range if a layout asks for more records than were given.
        return [this] { return std::string_view(lines.at(asked++)); };
    }
};

TEST(InputItems, EachRecordBreakAsksForOneMoreRecord) {
    Records records{{"skipped", "  42 abc", "  7"}};
    std::int32_t number = 0;
    Text<3> text{};
    std::int64_t last = 0;
    // The first record is fetched at the start and never used, the first slash moves to "  42 abc"
    // (I4 reads 42, 1X skips the space, A3 takes abc), and the second slash moves to "  7", giving
    // three requests.
    EXPECT_TRUE(take_items<"(/, I4, 1X, A3, /, I3)">(records.next(), number, text, last).converted);
    EXPECT_EQ(records.asked, 3U);
    EXPECT_EQ(number, 42);
    EXPECT_EQ(view_of(text), "abc");
    EXPECT_EQ(last, 7);
}

TEST(InputItems, FieldThatDoesNotConvertStopsBeforeTheNextRecordAndSaysWhere) {
    struct Case {
        const char* line;
        std::size_t first, width;
    };
    const Case cases[] = {
        {"  4x", 0, 4},
        {"1,2x", 2, 4},     // the comma ended the first field
        {"  5 3.1", 4, 4},  // the second field is the one
        {"  5 +", 4, 4},    // a short line: the field still spans its columns
    };
    for (const Case& c : cases) {
        Records records{{c.line, "  5"}};
        std::int32_t first = 0;
        std::int32_t second = 0;
        std::int32_t third = 0;
        const TakeResult result = take_items<"(I4, I4, /, I4)">(records.next(), first, second, third);
        EXPECT_FALSE(result.converted) << c.line;
        // Conversion stops at the failed field, so the slash is never reached and the second
        // record is never asked for.
        EXPECT_EQ(records.asked, 1U) << c.line;
        EXPECT_EQ(result.failed_field.first, c.first) << c.line;
        EXPECT_EQ(result.failed_field.width, c.width) << c.line;
    }
}

TEST(InputItems, FieldsPastTheEndOfAShortRecordAreBlank) {
    Records records{{"1.5"}};
    double present = -1;
    double missing = -1;
    Text<2> text{'?', '?'};
    // "1.5" fills F4.1 although it is short; 2X and F8.4 lie wholly past the end and read as 0.0,
    // and A2 overwrites the question marks with spaces.
    EXPECT_TRUE(take_items<"(F4.1, 2X, F8.4, A2)">(records.next(), present, missing, text).converted);
    EXPECT_EQ(present, 1.5);
    EXPECT_EQ(missing, 0.0);
    EXPECT_EQ(view_of(text), "  ");
}

TEST(InputItems, CommaAnywhereInAWideFieldEndsItThere) {
    // For example, a comma at 3 gives "123,5678901" then "7": I11 reads 123 and I1 reads 5. A
    // comma at 0 gives an empty field that reads 0.
    for (std::size_t comma = 0; comma < 11; ++comma) {
        std::string line = "12345678901";
        line[comma] = ',';
        line += "7";
        Records records{{line}};
        std::int64_t number = -1;
        std::int32_t next = -1;
        EXPECT_TRUE(take_items<"(I11, I1)">(records.next(), number, next).converted) << line;
        // With the comma at 10 the field reads 1234567890, which is beyond 32 bits, so number is
        // 64-bit.
        EXPECT_EQ(number, comma == 0 ? 0 : std::stoll(line.substr(0, comma))) << line;
        EXPECT_EQ(next, comma == 10 ? 7 : line[comma + 1] - '0') << line;
    }
}

TEST(InputItems, CommaEndsANumericFieldButNotAText) {
    Records records{{"1,2.5,a,b"}};
    std::int32_t number = 0;
    double real = 0;
    Text<3> text{};
    EXPECT_TRUE(take_items<"(I4, F8.1, A3)">(records.next(), number, real, text).converted);
    EXPECT_EQ(number, 1);
    EXPECT_EQ(real, 2.5);
    EXPECT_EQ(view_of(text), "a,b");
}

}  // namespace
}  // namespace velkoran
