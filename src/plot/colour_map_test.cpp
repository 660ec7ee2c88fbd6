#include "plot/colour_map.h"

#include <gtest/gtest.h>

#include <cmath>

namespace velkoran {
namespace {

// The relative luminance of a colour, 0 (black) to 1 (white).
double luminance(Colour colour) {
    const auto linear = [](std::uint8_t channel) {
        const double c = channel / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.red) + 0.7152 * linear(colour.green) + 0.0722 * linear(colour.blue);
}

// Order must read as order without hue: every step along the map is
// lighter than the one before, so a misread sample in the table shows.
TEST(ColourMap, LightnessRisesAlongTheWholeMap) {
    double previous = -1;
    for (int i = 0; i <= 200; ++i) {
        const double now = luminance(colour_at(i / 200.0));
        EXPECT_GT(now, previous) << "at " << i / 200.0;
        previous = now;
    }
    EXPECT_LT(luminance(colour_at(0)), 0.03);
    EXPECT_GT(luminance(colour_at(1)), 0.7);
}

TEST(ColourMap, EndsAndPlacesOutsideTheMap) {
    EXPECT_EQ(colour_at(0), (Colour{0x44, 0x01, 0x54}));
    EXPECT_EQ(colour_at(1), (Colour{0xfd, 0xe7, 0x25}));
    EXPECT_EQ(colour_at(-3), colour_at(0));
    EXPECT_EQ(colour_at(7), colour_at(1));
    EXPECT_EQ(colour_at(std::nan("")), colour_at(0));
}

// The curves stop short of the light end, which the white page swallows:
// the last curve still stands out from it (a contrast of 1.8 at least).
TEST(ColourMap, CurvesSpreadInFileOrderShortOfTheLightEnd) {
    EXPECT_EQ(curve_position(1, 1), 0.0);
    EXPECT_EQ(curve_position(1, 500), 0.0);
    EXPECT_EQ(curve_position(500, 500), CURVE_MAP_END);
    EXPECT_DOUBLE_EQ(curve_position(7, 13), CURVE_MAP_END / 2);
    EXPECT_GE(1.05 / (luminance(colour_at(CURVE_MAP_END)) + 0.05), 1.8);
}

TEST(ColourMap, KnotsSpanTheMapInOrder) {
    const auto knots = map_knots();
    ASSERT_GE(knots.size(), 2U);
    EXPECT_EQ(knots.front(), 0.0);
    EXPECT_EQ(knots.back(), 1.0);
    EXPECT_TRUE(std::is_sorted(knots.begin(), knots.end()));
}

TEST(ColourMap, HexColour) {
    EXPECT_EQ(hex_colour({0x44, 0x01, 0x54}), "#440154");
    EXPECT_EQ(hex_colour({0, 0, 0}), "#000000");
    EXPECT_EQ(hex_colour({255, 171, 16}), "#ffab10");
}

}  // namespace
}  // namespace velkoran
