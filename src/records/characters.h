// Character classes that the field notation and the field conversions share.
#pragma once

namespace velkoran {

// Only the ASCII digits: std::isdigit would depend on the locale and take an int.
constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace velkoran
