/*
 * Drives build_records with a callback that gathers each record it is handed, then checks the
 * records for each kind of element, for record breaks and for a closing `$`. A record written
 * without its line end lets the next build continue the same line.
 */
#include "layout/record_writer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace velkoran {
namespace {

// The records a layout builds, each as it was handed on.
template <LayoutText T, class... Items>
std::vector<std::string> records_of(const Items&... items) {
    std::vector<std::string> records;
    // Each record is copied, since the view points into the writer's own buffer.
    build_records<T>([&](std::string_view record) { records.emplace_back(record); }, items...);
    return records;
}

using Records = std::vector<std::string>;

TEST(RecordWriter, EveryElementKindAtItsColumns) {
    const Text<5> text{'a', 'b', 'c', 'd', 'e'};
    // A3 keeps the first three of five characters; A7 puts all five after two blanks.
    EXPECT_EQ((records_of<R"(("N = ", I3, 2X, F6.2, A3, A7, "|"))">(std::int32_t{7}, -1.5, text, text)),
              Records{"N =   7   -1.50abc  abcde|\r\n"});
    // 1000 does not fit three columns, so that field is filled with asterisks.
    EXPECT_EQ((records_of<"(2I2, I3)">(std::int64_t{-1}, std::int32_t{10}, std::int64_t{1000})),
              Records{"-110***\r\n"});
}

TEST(RecordWriter, EachRecordBreakHandsOnOneRecord) {
    const Text<3> text{'x', 'y', 'z'};
    EXPECT_EQ((records_of<"(A3, /)">(text)), (Records{"xyz\r\n", "\r\n"}));
    EXPECT_EQ((records_of<R"((/, "a", //, I1, 1X))">(std::int32_t{4})),
              (Records{"\r\n", "a\r\n", "\r\n", "4 \r\n"}));
}

TEST(RecordWriter, DollarLeavesTheLastRecordWithoutItsLineEnd) {
    EXPECT_EQ((records_of<R"(("open", $))">()), Records{"open"});
    EXPECT_EQ((records_of<R"(("first", /, "second", $))">()), (Records{"first\r\n", "second"}));
    // An empty literal adds no element: one record of no columns, its line end only.
    EXPECT_EQ((records_of<R"((""))">()), Records{"\r\n"});
    EXPECT_EQ((records_of<"()">()), Records{"\r\n"});
}

TEST(RecordWriter, RecordAfterADollarRecordContinuesTheLine) {
    std::string line;
    const auto append = [&](std::string_view record) { line += record; };
    build_records<R"(("number , wavelength", $))">(append);
    build_records<R"((" , m", I1, " , e", I1, $))">(append, std::int32_t{1}, std::int32_t{1});
    build_records<R"((""))">(append);
    EXPECT_EQ(line, "number , wavelength , m1 , e1\r\n");
}

}  // namespace
}  // namespace velkoran
