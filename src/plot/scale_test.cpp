#include "plot/scale.h"

#include <gtest/gtest.h>

#include <array>
#include <charconv>
#include <string>
#include <vector>

namespace velkoran {
namespace {

// Each tick in the shortest form that reads back as it.
std::vector<std::string> written_ticks(const Ticks& ticks) {
    std::vector<std::string> written;
    for (int i = 0; i < ticks.count(); ++i) {
        std::array<char, 32> buffer;
        written.emplace_back(buffer.data(),
                             std::to_chars(buffer.data(), buffer.data() + 32, ticks.at(i)).ptr);
    }
    return written;
}

// Round steps that cover the data with whole steps at both ends, and each
// tick the exact decimal it stands for (0.3, not 0.30000000000000004).
TEST(RoundTicks, CoverTheDataInRoundSteps) {
    struct Case {
        Interval data;
        int wanted;
        std::vector<std::string> ticks;
    };
    const Case cases[] = {
        {{0.34, 1.02}, 8, {"0.3", "0.4", "0.5", "0.6", "0.7", "0.8", "0.9", "1", "1.1"}},
        {{0, 1}, 4, {"0", "0.5", "1"}},
        {{0.1, 0.9}, 4, {"0", "0.2", "0.4", "0.6", "0.8", "1"}},
        {{-0.015, 3.86}, 4, {"-1", "0", "1", "2", "3", "4"}},
        {{1, 9}, 4, {"0", "2", "4", "6", "8", "10"}},
        {{-12, -3}, 4, {"-15", "-10", "-5", "0"}},
        {{2, 2}, 4, {"1.8", "1.9", "2", "2.1", "2.2"}},
        {{0, 0}, 4, {"-1", "-0.5", "0", "0.5", "1"}},
        {{0.0001, 0.00025}, 4, {"1e-04", "0.00015", "2e-04", "0.00025"}},
        {{120000, 980000}, 4, {"0", "5e+05", "1e+06"}},
        {{5, 5.000000000000001}, 4, {"4.5", "5", "5.5"}},
        // No finite data, or none at all: an axis from 0 to 1 still.
        {{1, 0}, 4, {"0", "0.5", "1"}},
        {{-1e-310, 1e-310}, 4, {"-1", "-0.5", "0", "0.5", "1"}},
    };
    for (const Case& c : cases) {
        const Ticks ticks = round_ticks(c.data, c.wanted);
        EXPECT_EQ(written_ticks(ticks), c.ticks) << c.data.low << " to " << c.data.high;
        EXPECT_LE(ticks.span().low, c.data.low);
        EXPECT_GE(ticks.span().high, c.data.high);
    }
}

TEST(RoundTicks, StepIsOneTwoOrFiveTimesAPowerOfTen) {
    for (double width = 1e-7; width < 1e12; width *= 1.37) {
        const Ticks ticks = round_ticks({-width / 3, width}, 5);
        EXPECT_TRUE(ticks.mantissa == 1 || ticks.mantissa == 2 || ticks.mantissa == 5) << width;
        // At most the steps wanted over the data, and one more at either
        // end; at least what a step 2.5 times too big would leave.
        EXPECT_GE(ticks.count() - 1, 2) << width;
        EXPECT_LE(ticks.count() - 1, 5 + 2) << width;
    }
}

// Data as far apart as doubles go still gives finite ticks.
TEST(RoundTicks, DataAtTheEndsOfTheDoubles) {
    const Ticks ticks = round_ticks({-1e308, 1e308}, 4);
    EXPECT_EQ(written_ticks(ticks).size(), static_cast<std::size_t>(ticks.count()));
    EXPECT_LE(ticks.count(), 8);
    EXPECT_LE(ticks.span().low, -1e308);
    EXPECT_GE(ticks.span().high, 1e308);
}

TEST(LinearScale, MapsTheDomainOntoTheRangeEitherWay) {
    const LinearScale x({0.3, 1.1}, {100, 740});
    EXPECT_DOUBLE_EQ(x(0.3), 100);
    EXPECT_DOUBLE_EQ(x(1.1), 740);
    EXPECT_DOUBLE_EQ(x(0.7), 420);
    const LinearScale y({-1, 4}, {200, 50});  // upwards on the page
    EXPECT_DOUBLE_EQ(y(-1), 200);
    EXPECT_DOUBLE_EQ(y(4), 50);
    EXPECT_DOUBLE_EQ(y(0), 170);
}

}  // namespace
}  // namespace velkoran
