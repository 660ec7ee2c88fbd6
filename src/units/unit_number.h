// Units are numbered: the files of a run by the program above this layer,
// the console by the two fixed numbers here.
#pragma once

namespace velkoran {

using UnitNumber = int;

inline constexpr UnitNumber CONSOLE_OUTPUT_UNIT = -1;
inline constexpr UnitNumber CONSOLE_INPUT_UNIT = -4;

}  // namespace velkoran
