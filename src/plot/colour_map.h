// The colours that tell measurements apart: one perceptually uniform map,
// dark blue-violet through teal to green, whose lightness rises evenly, so
// that order reads as order in grey and to colour-blind eyes alike.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace velkoran {

struct Colour {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;

    friend bool operator==(const Colour&, const Colour&) = default;
};

// A place on the map, from 0 (its dark end) to 1 (its light end).
Colour colour_at(double position);

// The part of the map that curves use: its lightest end would hardly show
// on the white of the page.
inline constexpr double CURVE_MAP_END = 0.8;

// The place of measurement k of `count` (k = 1 .. count): evenly spread
// from 0 to CURVE_MAP_END in the order of the file; a single one at 0.
double curve_position(int k, int count);

// The places where the map bends: between two of them it is linear, so a
// gradient with a stop at each draws it exactly.
std::span<const double> map_knots();

// "#rrggbb", as SVG and style sheets write a colour.
std::string hex_colour(Colour colour);

}  // namespace velkoran
