// Text and numbers as an SVG file holds them: escaped for XML, and numbers
// with only the digits they need, the same in every locale.
#pragma once

#include <string>
#include <string_view>

namespace velkoran {

// Appends `text` as XML character data or an attribute value: the five
// characters of the markup (& < > " ') as references, and what XML allows
// in no document at all, a control byte (0 to 31 and 127, tab and line
// ends included: a label is one line) or a byte that is no part of valid
// UTF-8, shown as \x and two hexadecimal digits, as the program shows such
// bytes of a name. Valid UTF-8 passes unchanged.
void append_xml_text(std::string& out, std::string_view text);

// `value` rounded to `decimals` (0 to 17) and written without the zeros at
// the end of its decimals, nor a point with none after it, nor a minus
// sign before a zero: 12.5, 3, -0.25. A value that is no finite number is
// written 0: no coordinate of a drawing may be missing.
void append_number(std::string& out, double value, int decimals);

// A coordinate of the page to a tenth of a pixel, finer than any screen
// or print shows, without a point where the tenth is 0: 12.5, 120, -3.1.
// Rounded as value * 10 rounds to a whole number, which is the nearest
// tenth but at the odd tie; the hundreds of thousands of them that a
// large picture has take a fraction of append_number's time.
void append_coordinate(std::string& out, double value);

// `value` with exactly `decimals` decimals (0 to 17), for the labels of
// ticks, which show the decimals of their step; a rounded zero without
// its sign.
void append_fixed(std::string& out, double value, int decimals);

// The shortest form that reads back as `value`, in scientific notation
// (1e+20, -2.5e-08): for the labels of ticks too large or too small to
// write out in full.
void append_scientific(std::string& out, double value);

}  // namespace velkoran
