// The line a finding is about, shown under it as compilers show theirs:
//
//        17 |   0.3400      0,5522    3.8637  0.1321   1
//           |                ^~~~
//
// Every byte takes the cells it is shown in: a tab as \t and any other
// control byte as \xhh (so that none reaches the terminal as a command), a
// byte that is no part of a UTF-8 character as \xhh too. The marker so
// stands under the character it means, whatever the line holds.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "check/findings.h"

namespace velkoran {

// Columns of a line that are shown at most; a longer line is shown cut.
inline constexpr std::size_t MAX_SHOWN_COLUMNS = 160;

// The two lines, each ended as the style says.
std::string shown_source(std::string_view source, const Place& place, const ConsoleStyle& style);

}  // namespace velkoran
