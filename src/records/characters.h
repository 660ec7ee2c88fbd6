// Character classes shared by the layout notation and the field conversions.
#pragma once

namespace velkoran {

constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace velkoran
