#include "plot/colour_map.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

namespace velkoran {
namespace {

// Eleven evenly spaced samples of the map, read off its published swatches;
// colours in between are interpolated linearly, which at this spacing stays
// within a few units of the full map.
constexpr std::array<Colour, 11> SAMPLES{{
    {0x44, 0x01, 0x54},
    {0x48, 0x25, 0x76},
    {0x41, 0x44, 0x87},
    {0x35, 0x60, 0x8d},
    {0x2a, 0x78, 0x8e},
    {0x21, 0x90, 0x8c},
    {0x22, 0xa8, 0x84},
    {0x43, 0xbf, 0x71},
    {0x7a, 0xd1, 0x51},
    {0xbb, 0xdf, 0x27},
    {0xfd, 0xe7, 0x25},
}};
constexpr std::size_t INTERVALS = SAMPLES.size() - 1;

constexpr std::array<double, SAMPLES.size()> KNOTS = [] {
    std::array<double, SAMPLES.size()> knots{};
    for (std::size_t i = 0; i < knots.size(); ++i) {
        knots[i] = static_cast<double>(i) / static_cast<double>(INTERVALS);
    }
    return knots;
}();

std::uint8_t between(std::uint8_t from, std::uint8_t to, double fraction) {
    return static_cast<std::uint8_t>(std::lround(from + (to - from) * fraction));
}

}  // namespace

Colour colour_at(double position) {
    // NaN compares false everywhere: it takes the dark end.
    const double clamped = position > 0 ? std::min(position, 1.0) : 0.0;
    const double scaled = clamped * static_cast<double>(INTERVALS);
    const auto below = std::min(static_cast<std::size_t>(scaled), INTERVALS - 1);
    const double fraction = scaled - static_cast<double>(below);
    const Colour& from = SAMPLES[below];
    const Colour& to = SAMPLES[below + 1];
    return {between(from.red, to.red, fraction), between(from.green, to.green, fraction),
            between(from.blue, to.blue, fraction)};
}

double curve_position(int k, int count) { return count <= 1 ? 0.0 : CURVE_MAP_END * (k - 1) / (count - 1); }

std::span<const double> map_knots() { return KNOTS; }

std::string hex_colour(Colour colour) {
    constexpr char DIGITS[] = "0123456789abcdef";
    std::string hex = "#";
    for (const std::uint8_t channel : {colour.red, colour.green, colour.blue}) {
        hex += DIGITS[channel >> 4U];
        hex += DIGITS[channel & 0xFU];
    }
    return hex;
}

}  // namespace velkoran
